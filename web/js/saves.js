// Saved games on the page: the autosave of each quest in IndexedDB after
// every action, continued when the quest is opened again; undo and redo; and
// export and import of a save as a file in the desktop player's format, so a
// game moves between the desktop and the browser both ways.
//
// The browser's storage keeps two things: the autosaves, keyed by the quest's
// name and the SHA-256 of its bytes (as the desktop keys its own by the
// quest's path), and the quests opened here, by their SHA-256, so that an
// imported save finds the quest its load button loads.

const DB_NAME = 'beresta';
const AUTOSAVES = 'autosaves';
const QUESTS = 'quests';

export const autosaveKey = (name, sha256) => `${name}\n${sha256}`;

function request(req) {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function openDatabase() {
  if (!globalThis.indexedDB) return Promise.reject(new Error('no IndexedDB'));
  const req = indexedDB.open(DB_NAME, 1);
  req.onupgradeneeded = () => {
    req.result.createObjectStore(AUTOSAVES);
    req.result.createObjectStore(QUESTS);
  };
  return request(req);
}

// A store of keyed records; every call fails quietly (a browser without
// storage, or one that refuses it, plays on without autosaves).
class Storage {
  constructor() {
    this.db = openDatabase().catch(() => null);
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

  async put(store, key, value) {
    try {
      const db = await this.db;
      if (!db) return;
      const tx = db.transaction(store, 'readwrite');
      tx.objectStore(store).put(value, key);
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
        tx.onabort = () => reject(tx.error);
      });
    } catch {
      // the game goes on; the next action tries again
    }
  }
}

// The file name an exported save gets: the quest's, with .bsave for its end.
export function exportName(questName) {
  const base = (questName || 'game').replace(/\.[^.]*$/, '') || 'game';
  return `${base}.bsave`;
}

// player: the Player; page: { $: (id) -> element, titled(name) (the quest's
// name shown), notice(text) (a line in the status) }.
export function createSaves(player, page) {
  const storage = new Storage();
  let writing = Promise.resolve();
  const { $ } = page;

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

  async function importSave(file) {
    if (!file) return;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (failure) {
      player.reportError(`Cannot open file "${file.name}". ${failure.message || failure}`);
      return;
    }
    if (await player.restore(bytes, file.name)) {
      if (player.game) page.titled(player.game.name);
      page.notice(`Restored ${file.name}.`);
    }
  }

  $('undo-button').addEventListener('click', () => player.undo());
  $('redo-button').addEventListener('click', () => player.redo());
  $('export-button').addEventListener('click', () => exportSave());
  $('import-input').addEventListener('change', (event) => {
    importSave(event.target.files[0]);
    event.target.value = '';
  });

  return {
    available: true,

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
      return record?.text || null;
    },
    async questBytes(sha256) {
      const record = await storage.get(QUESTS, sha256);
      return record?.bytes || null;
    },
    questOpened(name, sha256, bytes) {
      writing = writing.then(() => storage.put(QUESTS, sha256, { name, bytes }));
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
      writing = writing.then(() => storage.put(AUTOSAVES, autosaveKey(name, sha256),
        { text, time: new Date().toISOString() }));
    },

    // Resolves once what was kept has reached the storage.
    written() {
      return writing;
    },
  };
}
