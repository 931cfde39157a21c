// The page: wires the player to the document (toolbar, file picker and
// drop, keys, the panes and the two modal boxes).

import { Player } from './player.js';
import { createSaves } from './saves.js';
import { StoryView } from './story_view.js';

const $ = (id) => document.getElementById(id);

const storyEl = $('story');
const storyPane = storyEl.parentElement;
const logEl = $('log');
const inventoryEl = $('inventory');
const status = $('status');

// The input box: resolves with the text after OK, null after Cancel or
// closing.
function ask() {
  const dialog = $('input-dialog');
  const field = $('input-field');
  field.value = '';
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
  return $('input-dialog').open || $('error-dialog').open;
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

function updateLog() {
  if (player.logGeneration !== logGeneration) {
    logGeneration = player.logGeneration;
    logEl.textContent = '';
  }
  const added = player.takeLogAdded();
  if (!added) return;
  // Folded away, the pane needs no layout, and gets none.
  const open = $('log-pane').open;
  const following = open && atBottom(logEl);
  logEl.append(added.replace(/\r\n/g, '\n'));
  if (following) logEl.scrollTop = logEl.scrollHeight;
}

function updateInventory() {
  if (inventoryShown === player.inventory) return;
  inventoryShown = player.inventory;
  inventoryEl.replaceChildren(...player.inventory.map((line) =>
    Object.assign(document.createElement('li'), { textContent: line })));
}

// A line for the player in the status when no run goes on (a game continued
// from its autosave, a save restored); the next action clears it.
let notice = '';

function updateControls() {
  $('stop-button').disabled = !player.running;
  $('afresh-button').disabled = !player.game?.present;
  status.textContent = player.running ? 'Running…' : notice;
  document.body.classList.toggle('running', player.running);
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
    notice = '';
    keepEnd = false;
    anchor = player.story.text.length;
    anchorGeneration = player.story.generation;
    anchorReached = false;
    readerScrolled = false;
  },
  ask,
  error: showError,
  yieldToBrowser,
  changed() {
    // During a run the page is drawn once per frame at most; at the end of
    // an action at once, so that what it shows is final.
    if (player.busy) {
      if (!frameRequested) frameRequested = requestAnimationFrame(draw);
      return;
    }
    draw();
    saves.actionEnded();
  },
  autosaveOf: (name, sha256) => saves.autosaveOf(name, sha256),
  questBytes: (sha256) => saves.questBytes(sha256),
  questOpened: (name, sha256, bytes) => saves.questOpened(name, sha256, bytes),
});

function titled(name) {
  $('quest-name').textContent = name;
  document.title = `${name} · Beresta`;
}

const saves = createSaves(player, {
  $,
  titled,
  notice(text) {
    notice = text;
    updateControls();
  },
});
$('save-controls').hidden = !saves.available;
// For the browser tests and for the curious.
globalThis.beresta = { player, view, saves };

async function openQuest(bytes, name) {
  titled(name);
  await player.open(bytes, name);
  if (player.continued) {
    notice = 'Continued from the autosave.';
    updateControls();
  }
}

async function openFile(file) {
  if (!file) return;
  try {
    openQuest(new Uint8Array(await file.arrayBuffer()), file.name);
  } catch (failure) {
    player.reportError(`Cannot open file "${file.name}". ${failure.message || failure}`);
  }
}

// A quest by its address, relative to the page.
async function openUrl(address) {
  let url;
  try {
    url = new URL(address, location.href);
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
    const name = decodeURIComponent(url.pathname.split('/').pop() || 'quest.qst');
    openQuest(new Uint8Array(await response.arrayBuffer()), name);
  } catch (failure) {
    player.reportError(`Cannot open file "${url ? url.href : address}". ${failure.message || failure}`);
  }
}

$('file-input').addEventListener('change', (event) => {
  openFile(event.target.files[0]);
  event.target.value = '';
});
$('demo-button').addEventListener('click', () => openUrl('demo.qst'));
$('afresh-button').addEventListener('click', () => player.startAfresh());
$('stop-button').addEventListener('click', () => player.stop());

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
  openFile(event.dataTransfer?.files[0]);
});

// Digits 1-9 choose the link with that number; Ctrl+Z and Ctrl+Y undo and
// redo.
document.addEventListener('keydown', (event) => {
  if (modalOpen() || event.target instanceof HTMLInputElement) return;
  if (saves.key(event)) {
    event.preventDefault();
    return;
  }
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.key >= '1' && event.key <= '9' && player.choose(Number(event.key))) {
    event.preventDefault();
  }
});

try {
  if (typeof globalThis.createBeresta !== 'function') throw new Error('beresta.js did not load');
  await player.start();
  const quest = new URLSearchParams(location.search).get('quest');
  if (quest) openUrl(quest);
} catch (failure) {
  // Most often the page was opened as a file, where the browser will not
  // load the module; served over HTTP it does.
  status.textContent = `The player could not start (${failure.message || failure}). ` +
    'Serve this folder over HTTP, for instance with tools/web.sh serve.';
  for (const id of ['demo-button', 'file-input']) $(id).disabled = true;
}
