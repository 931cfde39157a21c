// Saved games on the page: the autosave of each quest in IndexedDB after
// every action, continued when the quest is opened again; undo and redo; and
// export and import of a save as a file in the desktop player's format, so a
// game moves between the desktop and the browser both ways.
//
// The browser's storage keeps two things: the autosaves, keyed by the quest's
// name and the SHA-256 of its bytes (as the desktop keys its own by the
// quest's path), and the quests opened here, by their SHA-256, so that an
// imported save finds the quest its load button loads. A third store notes
// each record's size and when it was last used: together they stay within a
// budget (the module's), the records used least recently going first, the
// game being played never. The last quest played is named in the page's
// local storage, so that a reload or the next visit comes back to it.

const DB_NAME = 'beresta';
const AUTOSAVES = 'autosaves';
const QUESTS = 'quests';
const USAGE = 'usage';
const LAST_KEY = 'beresta.last';

export const autosaveKey = (name, sha256) => `${name}\n${sha256}`;

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

const usageKey = (store, key) => `${store}\n${key}`;
const recordSize = (store, value) => (store === QUESTS ? value.bytes.length : value.text.length);

function openDatabase() {
  if (!globalThis.indexedDB) return Promise.reject(new Error('no IndexedDB'));
  const req = indexedDB.open(DB_NAME, 2);
  req.onupgradeneeded = (event) => {
    const db = req.result;
    if (event.oldVersion < 1) {
      db.createObjectStore(AUTOSAVES);
      db.createObjectStore(QUESTS);
    }
    // The records kept before sizes were noted get theirs, as used long ago.
    const usage = db.createObjectStore(USAGE);
    for (const store of [AUTOSAVES, QUESTS]) {
      req.transaction.objectStore(store).openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return;
        usage.put({ store, key: cursor.key, size: recordSize(store, cursor.value), used: 0 },
          usageKey(store, cursor.key));
        cursor.continue();
      };
    }
  };
  return request(req);
}

function done(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = resolve;
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

// A store of keyed records within a budget of bytes; every call fails
// quietly (a browser without storage, or one that refuses it, plays on
// without autosaves).
export class Storage {
  // budget() -> the bytes the records may take.
  constructor(budget = () => Infinity) {
    this.budget = budget;
    this.db = openDatabase().catch(() => null);
    this.clock = 0;
  }

  // Times of use that only grow, also within one millisecond.
  now() {
    this.clock = Math.max(this.clock + 1, Date.now());
    return this.clock;
  }

  async get(store, key) {
    try {
      const db = await this.db;
      if (!db) return null;
      return (await request(db.transaction(store).objectStore(store).get(key))) ?? null;
    } catch {
      return null;
    }
  }

  // Notes that the record was used now.
  async touch(store, key) {
    try {
      const db = await this.db;
      if (!db) return;
      const tx = db.transaction(USAGE, 'readwrite');
      const usage = tx.objectStore(USAGE);
      const entry = await request(usage.get(usageKey(store, key)));
      if (entry) usage.put({ ...entry, used: this.now() }, usageKey(store, key));
      await done(tx);
    } catch {
      // used or not, it is kept
    }
  }

  // Keeps the record, then makes room: `keep` names the records that stay
  // whatever their age ([store, key] pairs).
  async put(store, key, value, keep = []) {
    try {
      const db = await this.db;
      if (!db) return;
      const tx = db.transaction([store, USAGE], 'readwrite');
      tx.objectStore(store).put(value, key);
      tx.objectStore(USAGE).put({ store, key, size: recordSize(store, value), used: this.now() },
        usageKey(store, key));
      await done(tx);
      await this.prune([[store, key], ...keep]);
    } catch {
      // the game goes on; the next action tries again
    }
  }

  async prune(keep) {
    const db = await this.db;
    if (!db) return;
    const kept = new Set(keep.map(([store, key]) => usageKey(store, key)));
    const tx = db.transaction([AUTOSAVES, QUESTS, USAGE], 'readwrite');
    const usage = tx.objectStore(USAGE);
    const entries = await request(usage.getAll());
    let total = entries.reduce((sum, e) => sum + e.size, 0);
    if (total <= this.budget()) return;
    entries.sort((a, b) => a.used - b.used);
    for (const entry of entries) {
      if (total <= this.budget()) break;
      if (kept.has(usageKey(entry.store, entry.key))) continue;
      tx.objectStore(entry.store).delete(entry.key);
      usage.delete(usageKey(entry.store, entry.key));
      total -= entry.size;
    }
    await done(tx);
  }

  // The bytes kept, as the budget counts them.
  async used() {
    try {
      const db = await this.db;
      if (!db) return 0;
      const entries = await request(db.transaction(USAGE).objectStore(USAGE).getAll());
      return entries.reduce((sum, e) => sum + e.size, 0);
    } catch {
      return 0;
    }
  }
}

// The file name an exported save gets: the quest's, with .bsave for its end.
export function exportName(questName) {
  const base = (questName || 'game').replace(/\.[^.]*$/, '') || 'game';
  return `${base}.bsave`;
}

function readLast() {
  try {
    const last = JSON.parse(globalThis.localStorage?.getItem(LAST_KEY) || 'null');
    return last && typeof last.name === 'string' && typeof last.sha256 === 'string' ? last : null;
  } catch {
    return null;
  }
}

function writeLast(name, sha256) {
  try {
    globalThis.localStorage?.setItem(LAST_KEY, JSON.stringify({ name, sha256 }));
  } catch {
    // the next visit starts empty
  }
}

// player: the Player; page: { $: (id) -> element, titled(name) (the quest's
// name shown), notice(key, ...args) (a line in the status), refuse(message)
// (the error box) }.
export function createSaves(player, page) {
  const storage = new Storage(() => player.about?.storageBytes ?? Infinity);
  let writing = Promise.resolve();
  const { $ } = page;
  // The records of the game being played, which the budget never takes.
  const current = () => {
    const game = player.game;
    return game ? [[QUESTS, game.sha256], [AUTOSAVES, autosaveKey(game.name, game.sha256)]] : [];
  };

  function download(text, name) {
    const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
    const link = Object.assign(document.createElement('a'), { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  async function exportSave() {
    const text = await player.save();
    if (!text) return;
    download(text, exportName(player.game?.name));
  }

  // A save is refused by its size before it is read, as the desktop does.
  async function importSave(file) {
    if (!file) return;
    const bound = player.about?.saveBytes;
    if (bound !== undefined && file.size > bound) {
      page.refuse(`cannot restore ${file.name}: larger than ${bound} bytes`);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (failure) {
      page.refuse(`Cannot open file "${file.name}". ${failure.message || failure}`);
      return;
    }
    if (await player.restore(bytes, file.name)) {
      if (player.game) page.titled(player.game.name);
      page.notice('restored', file.name);
    }
  }

  $('undo-button').addEventListener('click', () => player.undo());
  $('redo-button').addEventListener('click', () => player.redo());
  $('export-button').addEventListener('click', () => exportSave());
  $('import-button').addEventListener('click', () => $('import-input').click());
  $('import-input').addEventListener('change', (event) => {
    importSave(event.target.files[0]);
    event.target.value = '';
  });

  return {
    available: true,
    importSave,

    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo (⌘ on a Mac); true when
    // the key was one of them.
    key(event) {
      if (!(event.ctrlKey || event.metaKey) || event.altKey) return false;
      const key = event.key.toLowerCase();
      if (key === 'z' && !event.shiftKey) player.undo();
      else if (key === 'y' || (key === 'z' && event.shiftKey)) player.redo();
      else return false;
      return true;
    },

    // The player's hooks for opening a quest: its autosave, and the quests
    // opened before, which saves name by their SHA-256.
    async autosaveOf(name, sha256) {
      const record = await storage.get(AUTOSAVES, autosaveKey(name, sha256));
      if (record) writing = writing.then(() => storage.touch(AUTOSAVES, autosaveKey(name, sha256)));
      return record?.text || null;
    },
    async questBytes(sha256) {
      const record = await storage.get(QUESTS, sha256);
      return record?.bytes || null;
    },
    questOpened(name, sha256, bytes) {
      writeLast(name, sha256);
      writing = writing.then(async () => {
        const known = await storage.get(QUESTS, sha256);
        if (known) await storage.touch(QUESTS, sha256);
        else await storage.put(QUESTS, sha256, { name, bytes }, [[AUTOSAVES, autosaveKey(name, sha256)]]);
      });
    },

    // The last quest played, as { name, bytes }, when the storage has it.
    async lastQuest() {
      const last = readLast();
      if (!last) return null;
      const bytes = await this.questBytes(last.sha256);
      return bytes ? { name: last.name, bytes } : null;
    },

    // The actions have ended and the panes are settled: the game is kept.
    actionEnded() {
      $('undo-button').disabled = !player.canUndo;
      $('redo-button').disabled = !player.canRedo;
      $('export-button').disabled = !player.game;
      if (!player.changedSinceSave || !player.game) return;
      const { name, sha256 } = player.game;
      const text = player.saveNow();
      if (!text) return;
      player.changedSinceSave = false;
      // A save restored with its quest makes that quest the last one played.
      if (player.game.present) writeLast(name, sha256);
      const keep = current();
      writing = writing.then(() => storage.put(AUTOSAVES, autosaveKey(name, sha256),
        { text, time: new Date().toISOString() }, keep));
    },

    // Resolves once what was kept has reached the storage.
    written() {
      return writing;
    },

    async used() {
      await writing;
      return storage.used();
    },
  };
}
