// The page: wires the player to the document (toolbar, file picker and
// drop, keys, the panes, the modal boxes, the bar that comes back to the
// last game, the page's language and its service worker).

import { Player } from './player.js';
import { Storage, createSaves } from './saves.js';
import { questAddress } from './quest_address.js';
import { StoryView } from './story_view.js';
import { applyLanguage, chooseLanguage, chosenLanguage, pageLanguage, sizeText, text } from './strings.js';

const $ = (id) => document.getElementById(id);

const storyEl = $('story');
const storyPane = storyEl.parentElement;
const logEl = $('log');
const inventoryEl = $('inventory');
const status = $('status');

// The page's words follow the language chosen in the menu, else the
// browser's.
let language = pageLanguage();
const say = (key, ...args) => text(language, key, ...args);
function setLanguage(choice) {
  chooseLanguage(choice);
  language = pageLanguage();
  applyLanguage(document, language);
  updateControls();
  showAbout(false);
  if (!resumeBar.hidden) offerResume($('resume-text').dataset.name);
  if (!changedBar.hidden) offerReload($('changed-text').dataset.name);
}
applyLanguage(document, language);
$('language-select').value = chosenLanguage();
$('language-select').addEventListener('change', (event) => setLanguage(event.target.value));

// The input box: resolves with the text after OK, null after Cancel or
// closing.
function ask() {
  const dialog = $('input-dialog');
  const field = $('input-field');
  field.value = '';
  // The box's prompt is empty; what it asks is the story's last line, which
  // names the field for a screen reader.
  const lines = player.story.text.split('\r\n').filter((line) => line.trim() !== '');
  $('input-question').textContent = lines.length ? lines[lines.length - 1] : '';
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      resolve(dialog.returnValue === 'ok' ? field.value : null);
    }, { once: true });
    dialog.returnValue = '';
    dialog.showModal();
    field.focus();
  });
}

// The error box, worded as the window's: resolves once it is closed.
function showError(text) {
  const dialog = $('error-dialog');
  $('error-text').textContent = text;
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(), { once: true });
    dialog.showModal();
    $('error-ok').focus();
  });
}

function modalOpen() {
  return $('input-dialog').open || $('error-dialog').open || $('about-dialog').open;
}

// Yields to the browser for a round of its work (input, painting) without
// the throttling that timers get in a background tab.
const channel = new MessageChannel();
const waiting = [];
channel.port1.onmessage = () => waiting.shift()?.();
function yieldToBrowser() {
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(0);
  });
}

const view = new StoryView(storyEl, (index) => player.click(index));
let logGeneration = -1;
let inventoryShown = null;

function atBottom(el) {
  return el.scrollHeight - el.scrollTop - el.clientHeight < 8;
}

// After each action the story shows the text it added from its start, as
// far as the pane lets it, unless the reader scrolls meanwhile.
let anchor = null; // text offset where the action's new text begins
let anchorGeneration = 0;
let anchorReached = false; // the anchor is at the top: text below it moves nothing
let readerScrolled = false;
for (const type of ['wheel', 'touchmove', 'keydown', 'mousedown']) {
  storyPane.addEventListener(type, (event) => {
    if (type !== 'keydown' || ['PageUp', 'PageDown', 'ArrowUp', 'ArrowDown', 'Home', 'End', ' ']
      .includes(event.key)) readerScrolled = true;
  }, { passive: true });
}

// A state put back shows its end until the next action, though the panes
// around it change size (a line in the status, a phone turned).
let keepEnd = false;
function showEnd() {
  if (!readerScrolled) storyPane.scrollTop = storyPane.scrollHeight;
}
new ResizeObserver(() => {
  if (keepEnd) showEnd();
}).observe(storyPane);

function updateStory() {
  view.update(player.story);
  // A new game shows from its start; a state put back (undo, redo, a
  // restore) at its end, where its choices are.
  if (player.story.generation !== anchorGeneration) {
    anchorGeneration = player.story.generation;
    anchor = player.story.restored ? null : 0;
    anchorReached = false;
    keepEnd = player.story.restored;
  }
  if (keepEnd) showEnd();
  if (anchor === null || readerScrolled || anchorReached) return;
  const line = view.lineAt(anchor);
  if (!line) return;
  const top = line.offsetTop - storyEl.offsetTop - 8;
  const bottom = storyPane.scrollHeight - storyPane.clientHeight;
  storyPane.scrollTop = Math.min(bottom, Math.max(storyPane.scrollTop, top));
  anchorReached = top <= bottom;
}

// The log pane draws each piece of the page's log once, as a text node of
// its own, and drops the nodes of the pieces that dropped out of it (a
// piece cut at its front is drawn again).
let logHead = null;
let logNodes = []; // { id, node, length }, from logFirst on
let logFirst = 0;
const shownText = (piece) => piece.replace(/\r\n/g, '\n');
function updateLog() {
  const log = player.pageLog;
  if (player.logGeneration !== logGeneration) {
    logGeneration = player.logGeneration;
    logEl.replaceChildren();
    logHead = null;
    logNodes = [];
    logFirst = 0;
  }
  // Folded away, the pane needs no layout, and gets none.
  const following = $('log-pane').open && atBottom(logEl);
  if (logHead?.length !== log.head.length) {
    const node = document.createTextNode(shownText(log.head));
    if (logHead) logHead.node.replaceWith(node);
    else logEl.prepend(node);
    logHead = { node, length: log.head.length };
  }
  const kept = log.kept();
  const firstId = kept.length ? kept[0].id : Infinity;
  while (logFirst < logNodes.length && logNodes[logFirst].id < firstId) {
    logNodes[logFirst++].node.remove();
  }
  if (logFirst > 1024 && logFirst * 2 > logNodes.length) {
    logNodes = logNodes.slice(logFirst);
    logFirst = 0;
  }
  const front = logNodes[logFirst];
  if (front && front.length !== kept[0].text.length) {
    front.node.data = shownText(kept[0].text);
    front.length = kept[0].text.length;
  }
  const lastId = logFirst < logNodes.length ? logNodes[logNodes.length - 1].id : -1;
  let k = kept.length;
  while (k > 0 && kept[k - 1].id > lastId) --k;
  for (const part of kept.slice(k)) {
    const node = document.createTextNode(shownText(part.text));
    logEl.append(node);
    logNodes.push({ id: part.id, node, length: part.text.length });
  }
  if (following) logEl.scrollTop = logEl.scrollHeight;
}

function updateInventory() {
  if (inventoryShown === player.inventory) return;
  inventoryShown = player.inventory;
  inventoryEl.replaceChildren(...player.inventory.map((line) =>
    Object.assign(document.createElement('li'), { textContent: line })));
}

// A line for the player in the status when no run goes on (a game continued
// from its autosave, a save restored), as a key of the strings and its
// arguments, so that it follows a change of language; the next action
// clears it.
let notice = null;
function setNotice(key, ...args) {
  notice = key ? [key, ...args] : null;
  updateControls();
}

function updateControls() {
  $('stop-button').disabled = !player.running;
  $('afresh-button').disabled = !player.game?.present;
  $('reload-button').disabled = !player.game;
  status.textContent = player.running ? say('running') : notice ? say(...notice) : '';
  document.body.classList.toggle('running', player.running);
}

// A screen reader is told the text the last action added (the latest turn,
// not the whole story), once the action has ended.
const announcer = $('announce');
let announceFrom = 0;
function announce() {
  const added = player.story.text.slice(announceFrom).split('\r\n')
    .filter((line) => line.trim() !== '').join('\n');
  announceFrom = player.story.text.length;
  if (added) announcer.textContent = added.length > 4000 ? added.slice(-4000) : added;
}

let frameRequested = 0;

function draw() {
  if (frameRequested) cancelAnimationFrame(frameRequested);
  frameRequested = 0;
  updateStory();
  // A followed choice is drawn away; the focus goes on to the new ones.
  const focus = document.activeElement;
  const lost = !focus || focus === document.body || focus === storyEl || !focus.isConnected;
  if (!player.busy && !modalOpen() && lost) view.focusFirstChoice();
  updateLog();
  updateInventory();
  updateControls();
}

// An opened log pane shows its newest lines.
$('log-pane').addEventListener('toggle', () => {
  if ($('log-pane').open) logEl.scrollTop = logEl.scrollHeight;
});

const player = new Player(globalThis.createBeresta, {
  actionStarted() {
    notice = null;
    keepEnd = false;
    anchor = player.story.text.length;
    anchorGeneration = player.story.generation;
    anchorReached = false;
    readerScrolled = false;
    announceFrom = Math.min(announceFrom, anchor);
  },
  ask,
  error: showError,
  yieldToBrowser,
  logShown: () => $('log-pane').open,
  changed() {
    // During a run the page is drawn once per frame at most; at the end of
    // an action at once, so that what it shows is final.
    if (player.busy) {
      if (!frameRequested) frameRequested = requestAnimationFrame(draw);
      return;
    }
    draw();
    if (player.story.generation !== announcedGeneration) {
      announcedGeneration = player.story.generation;
      // A state put back is told from its last lines.
      // A state put back is told from its last line, a new game after the
      // pane's caption.
      const story = player.story.text;
      announceFrom = player.story.restored ? story.lastIndexOf('\r\n', story.length - 3) + 2
        : Math.max(0, story.indexOf('\r\n') + 2);
    }
    announce();
    saves.actionEnded();
  },
  autosaveOf: (name, sha256) => saves.autosaveOf(name, sha256),
  questBytes: (sha256) => saves.questBytes(sha256),
  questOpened: (name, sha256, bytes) => saves.questOpened(name, sha256, bytes),
});
let announcedGeneration = 0;

function titled(name) {
  $('quest-name').textContent = name;
  document.title = `${name} · Beresta`;
}

const saves = createSaves(player, {
  $,
  titled,
  notice: setNotice,
  refuse: (message) => player.reportError(message),
});
$('save-controls').hidden = !saves.available;
// For the browser tests and for the curious.
globalThis.beresta = {
  player, view, saves, Storage,
  // Whether nothing is being read or run.
  get settled() {
    return reading === 0 && !player.busy && player.queue.length === 0;
  },
};

// The bar offered when the page comes back to the last game: go on with it,
// or play it again from its start.
const resumeBar = $('resume-bar');
function offerResume(name) {
  $('resume-text').textContent = say('resume', name);
  $('resume-text').dataset.name = name;
  resumeBar.hidden = false;
}
function closeResume() {
  resumeBar.hidden = true;
}
$('resume-continue').addEventListener('click', () => {
  closeResume();
  view.focusFirstChoice();
});
$('resume-afresh').addEventListener('click', () => {
  closeResume();
  player.startAfresh();
});

// Where the game's quest was read from, for «Перезагрузить квест»: a file
// handle ({ handle, lastModified }) or an address ({ address }), which can be
// read again; null for a file the page was only given (the file input, a
// drop without a handle, the last game from the storage). It holds for the
// quest whose SHA-256 it notes once read: a save restored since may have made
// another quest the game's.
let questSource = null;
function sourceOfGame() {
  return questSource && questSource.sha256 === player.game?.sha256 ? questSource : null;
}

// The bar offered when the quest's file changed on disk (a handle's file
// whose lastModified moved, seen when the page gets the focus back).
const changedBar = $('changed-bar');
function offerReload(name) {
  $('changed-text').textContent = say('changed', name);
  $('changed-text').dataset.name = name;
  changedBar.hidden = false;
}
function closeChanged() {
  changedBar.hidden = true;
}

async function openQuest(bytes, name, { resumed = false, source = null } = {}) {
  closeResume();
  closeChanged();
  questSource = source;
  titled(name);
  await player.open(bytes, name);
  if (source) source.sha256 = player.game?.sha256;
  if (player.continued) {
    if (resumed) offerResume(name);
    else setNotice('continued');
  }
}

// The desktop's bound, checked before the bytes are read.
function tooLarge(size, name) {
  const about = player.about;
  if (!about || size <= about.questBytes) return false;
  player.reportError(`Quest file "${name}" is larger than ${about.questBytesText}`);
  return true;
}

// Files and addresses being read before their action is queued: the tests
// wait for them as for the actions.
let reading = 0;
async function whileReading(work) {
  ++reading;
  try {
    return await work();
  } finally {
    --reading;
  }
}

// Opens the file; `source` says where it can be read again.
function openFile(file, source = null) {
  if (!file || tooLarge(file.size, file.name)) return Promise.resolve();
  return whileReading(async () => {
    try {
      openQuest(new Uint8Array(await file.arrayBuffer()), file.name, { source });
    } catch (failure) {
      player.reportError(`Cannot open file "${file.name}". ${failure.message || failure}`);
    }
  });
}

// A file handle (the file picker's, a drop's, the system's for an installed
// page): its file is opened, and read again from it on reload.
function openHandle(handle) {
  return whileReading(async () => {
    let file;
    try {
      file = await handle.getFile();
    } catch (failure) {
      player.reportError(`Cannot open file "${handle.name}". ${failure.message || failure}`);
      return;
    }
    await openFile(file, { handle, lastModified: file.lastModified });
  });
}

// The quests the page offers (the demo, the examples): beside the page, or
// inside it when the page is one file.
function inlineQuest(address) {
  const inline = globalThis.berestaInline?.quests?.[address];
  return inline ? Uint8Array.from(atob(inline), (c) => c.charCodeAt(0)) : null;
}

function openUrl(address) {
  return whileReading(() => fetchQuest(address));
}

// Reads the quest at the address; opens it, or with `reload` reloads the
// game on it.
async function fetchQuest(address, { reload = false } = {}) {
  const use = reload ? reloadOn : (bytes, name) => openQuest(bytes, name, { source: { address } });
  let url = null;
  try {
    const inline = inlineQuest(address);
    if (inline) return use(inline, address.split('/').pop());
    url = questAddress(address, location.href);
    if (!url) throw new Error(say('address-refused'));
    // A reload reads the quest's new text, not what a cache kept.
    const response = await fetch(url, reload ? { cache: 'no-store' } : {});
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    const name = decodeURIComponent(url.pathname.split('/').pop() || 'quest.qst');
    if (tooLarge(Number(response.headers.get('content-length') || 0), name)) return;
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (tooLarge(bytes.length, name)) return;
    use(bytes, name);
  } catch (failure) {
    player.reportError(`Cannot open file "${url ? url.href : address}". ${failure.message || failure}`);
  }
}

// «Перезагрузить квест» with the quest's new bytes: the game's moves are
// made again on them (a move that cannot be made is told in the error box).
async function reloadOn(bytes, name) {
  closeChanged();
  const source = sourceOfGame();
  const replayed = await player.reload(bytes, name);
  if (source && source === questSource) source.sha256 = player.game?.sha256;
  if (replayed) setNotice('reloaded');
}

// Reads the game's quest again from where it came and reloads on it; a
// file the page was only given is picked again.
function reloadQuest() {
  if (!player.game) return Promise.resolve();
  closeChanged();
  const source = sourceOfGame();
  if (source?.address) return whileReading(() => fetchQuest(source.address, { reload: true }));
  if (!source?.handle) {
    setNotice('reload.pick');
    return pickQuest({ reload: true });
  }
  return whileReading(async () => {
    try {
      const file = await source.handle.getFile();
      if (tooLarge(file.size, file.name)) return;
      const bytes = new Uint8Array(await file.arrayBuffer());
      source.lastModified = file.lastModified;
      reloadOn(bytes, file.name);
    } catch (failure) {
      player.reportError(`Cannot open file "${source.handle.name}". ${failure.message || failure}`);
    }
  });
}

// Whether the handle's file changed since it was read: then the reload is
// offered, once for each change.
let checking = false;
async function checkQuestChanged() {
  const source = sourceOfGame();
  if (!source?.handle || !player.game || !changedBar.hidden || checking) return;
  checking = true;
  try {
    const file = await source.handle.getFile();
    if (source === sourceOfGame() && file.lastModified !== source.lastModified) {
      source.lastModified = file.lastModified;
      offerReload(file.name);
    }
  } catch {
    // gone, or no longer granted: nothing to offer
  } finally {
    checking = false;
  }
}
globalThis.addEventListener('focus', checkQuestChanged);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible') checkQuestChanged();
});
$('reload-button').addEventListener('click', () => reloadQuest());
$('changed-reload').addEventListener('click', () => reloadQuest());
$('changed-close').addEventListener('click', () => closeChanged());

// The file pickers are buttons, which Tab reaches; the inputs stay hidden.
// Where the browser has the file system's picker, its handle lets the page
// read the file again; else the file input gives a file once. With
// `reload`, the file picked is the game's quest read again.
let pickingToReload = false;
async function pickQuest({ reload = false } = {}) {
  if (typeof globalThis.showOpenFilePicker !== 'function') {
    pickingToReload = reload;
    $('file-input').click();
    return;
  }
  let handle;
  try {
    [handle] = await globalThis.showOpenFilePicker({
      types: [{ description: 'Quest', accept: { 'text/plain': ['.qst', '.txt'] } }],
    });
  } catch {
    return; // the picker closed without a file
  }
  if (!reload) return openHandle(handle);
  questSource = { handle, lastModified: 0, sha256: player.game?.sha256 };
  return reloadQuest();
}
$('open-button').addEventListener('click', () => pickQuest());
$('file-input').addEventListener('change', (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  const reload = pickingToReload;
  pickingToReload = false;
  if (!reload) return openFile(file);
  if (!file || tooLarge(file.size, file.name)) return;
  whileReading(async () => {
    try {
      reloadOn(new Uint8Array(await file.arrayBuffer()), file.name);
    } catch (failure) {
      player.reportError(`Cannot open file "${file.name}". ${failure.message || failure}`);
    }
  });
});
$('file-input').addEventListener('cancel', () => {
  pickingToReload = false;
});
$('demo-button').addEventListener('click', () => openUrl('demo.qst'));
$('afresh-button').addEventListener('click', () => {
  closeResume();
  player.startAfresh();
});
$('stop-button').addEventListener('click', () => player.stop());

// The about box: the version and what the page keeps.
async function showAbout(open = true) {
  const dialog = $('about-dialog');
  if (!open && !dialog.open) return;
  const about = player.about;
  $('about-title').textContent = say('about.title', about?.version || '');
  $('about-log').textContent = about ? say('about.log', about.logLines) : '';
  if (open && !dialog.open) dialog.showModal();
  const used = await saves.used();
  $('about-storage').textContent = about ? say('about.storage', sizeText(language, about.storageBytes),
    sizeText(language, used)) : '';
}
$('about-button').addEventListener('click', () => showAbout());
Object.assign(globalThis.beresta, { openFile, openHandle, openUrl, reloadQuest, checkQuestChanged, showAbout });

// Dropping a file anywhere on the page opens it.
let dragDepth = 0;
const dropHint = $('drop-hint');
document.addEventListener('dragenter', (event) => {
  if (!event.dataTransfer?.types.includes('Files') || modalOpen()) return;
  dragDepth++;
  dropHint.hidden = false;
});
document.addEventListener('dragleave', () => {
  if (dragDepth > 0 && --dragDepth === 0) dropHint.hidden = true;
});
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  dragDepth = 0;
  dropHint.hidden = true;
  if (modalOpen()) return;
  const file = event.dataTransfer?.files[0];
  // A handle, where the browser gives one, lets the page read the file again.
  const item = event.dataTransfer?.items?.[0];
  const handle = item?.kind === 'file' && typeof item.getAsFileSystemHandle === 'function'
    ? item.getAsFileSystemHandle() : null;
  if (!handle) return openFile(file);
  whileReading(async () => {
    let given = null;
    try {
      given = await handle;
    } catch {
      // no handle: the file alone
    }
    if (given?.kind === 'file') openHandle(given);
    else openFile(file);
  });
});

// Digits 1-9 choose the link with that number; Ctrl+Z and Ctrl+Y undo and
// redo. Digits pressed while a run goes on are dropped: the choices they
// would pick are not yet the ones the reader sees.
document.addEventListener('keydown', (event) => {
  if (modalOpen() || event.target instanceof HTMLInputElement ||
      event.target instanceof HTMLSelectElement) return;
  if (saves.key(event)) {
    event.preventDefault();
    return;
  }
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.key >= '1' && event.key <= '9') {
    if (player.busy || player.choose(Number(event.key))) event.preventDefault();
  }
});

// An installed page opens the files the system hands it: quests and saves.
if ('launchQueue' in globalThis) {
  globalThis.launchQueue.setConsumer(async (params) => {
    for (const handle of params.files || []) {
      if (/\.bsave$/i.test(handle.name)) saves.importSave(await handle.getFile());
      else openHandle(handle);
    }
  });
}

// The service worker keeps the build for offline play. A version installed
// during an earlier visit waits; at this start it takes over, and the page
// starts again on it once and says so.
const UPDATED_KEY = 'beresta.updated';
async function serviceWorker() {
  if (!('serviceWorker' in navigator) || !location.protocol.startsWith('http')) return;
  try {
    if (sessionStorage.getItem(UPDATED_KEY)) {
      sessionStorage.removeItem(UPDATED_KEY);
      setNotice('updated', player.about?.version || '');
    }
  } catch {
    // no notice, then
  }
  try {
    const registration = await navigator.serviceWorker.register('sw.js');
    const controlled = Boolean(navigator.serviceWorker.controller);
    if (registration.waiting && controlled) {
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        try {
          sessionStorage.setItem(UPDATED_KEY, '1');
        } catch {
          // started again all the same
        }
        saves.written().then(() => location.reload());
      }, { once: true });
      registration.waiting.postMessage('activate');
      return;
    }
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', () => {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) setNotice('update-ready');
      });
    });
  } catch {
    // the page plays on, online only
  }
}

try {
  if (typeof globalThis.createBeresta !== 'function') throw new Error('beresta.js did not load');
  await player.start();
  $('version').textContent = `beresta ${player.about.version}`;
  serviceWorker();
  const quest = new URLSearchParams(location.search).get('quest');
  if (quest) {
    openUrl(quest);
  } else {
    // The last game comes back, from its autosave.
    const last = await saves.lastQuest();
    if (last) openQuest(last.bytes, last.name, { resumed: true });
  }
} catch (failure) {
  status.textContent = say('no-start', failure.message || failure);
  for (const id of ['demo-button', 'open-button']) $(id).disabled = true;
}
