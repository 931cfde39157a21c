// The player: one module instance (the engine and the page's host, in
// WebAssembly), the page's copy of its panes, and the queue of the player's
// actions. One action runs at a time; clicks that come while a run goes on
// are taken by the run's message processing, as the window takes them, and
// an action that needs the run to end first (opening a quest, starting
// afresh) stops it there. Work on the game at rest (undo, redo, save,
// restore) waits in the queue until the run has ended, as the window's does.

import { StoryModel } from './story_model.js';

// The log pane's text as the module's log keeps it: the first line and the
// most recent maxLines lines after it, lines being what CR LF breaks
// separate, the one after the last break included. Older lines drop out, so
// that an endless run logs in flat memory on the page too. The text after
// the first line is kept in the pieces it came in, each with an id, so that
// a view draws each piece once and drops what drops here.
export class PageLog {
  constructor(maxLines) {
    this.maxLines = Math.max(1, maxLines);
    this.nextId = 0;
    this.clear();
  }

  clear() {
    this.head = ''; // the first line with its break; all of it while no break
    this.headDone = false;
    // { id, text, breaks, leadingLf }: leadingLf when the text starts with
    // the LF of a break whose CR ended the piece before (counted here).
    this.parts = [];
    this.first = 0; // the first part kept
    this.breaks = 0; // in the parts kept
    this.last = '';
  }

  append(text) {
    if (!text) return;
    if (!this.headDone) {
      const all = this.head + text;
      const at = all.indexOf('\r\n');
      if (at < 0) {
        this.head = all;
        return;
      }
      this.head = all.slice(0, at + 2);
      this.headDone = true;
      this.last = '\n';
      text = all.slice(at + 2);
      if (!text) return;
    }
    const leadingLf = this.last === '\r' && text[0] === '\n';
    let breaks = leadingLf ? 1 : 0;
    for (let at = text.indexOf('\r\n'); at >= 0; at = text.indexOf('\r\n', at + 2)) ++breaks;
    this.parts.push({ id: this.nextId++, text, breaks, leadingLf });
    this.breaks += breaks;
    this.last = text[text.length - 1];
    this.trim();
  }

  // Drops what is before the maxLines-th newest line.
  trim() {
    let excess = this.breaks + 1 - this.maxLines;
    while (excess > 0) {
      const part = this.parts[this.first];
      if (part.breaks < excess) {
        excess -= part.breaks;
        this.breaks -= part.breaks;
        this.parts[this.first++] = null;
        continue;
      }
      // Just after the excess-th break of the part.
      let seen = 0;
      let cut = 0;
      if (part.leadingLf) {
        seen = 1;
        cut = 1;
      }
      while (seen < excess) {
        cut = part.text.indexOf('\r\n', cut) + 2;
        ++seen;
      }
      part.text = part.text.slice(cut);
      part.breaks -= excess;
      part.leadingLf = false;
      this.breaks -= excess;
      excess = 0;
      if (!part.text) this.parts[this.first++] = null;
    }
    if (this.first > 1024 && this.first * 2 > this.parts.length) {
      this.parts = this.parts.slice(this.first);
      this.first = 0;
    }
  }

  // The parts kept, in order.
  kept() {
    return this.parts.slice(this.first);
  }

  get text() {
    const kept = this.kept();
    // Joined once, so that asking again costs nothing.
    if (kept.length > 1) {
      const joined = kept.map((p) => p.text).join('');
      const last = kept[kept.length - 1];
      this.parts = [{ id: last.id, text: joined, breaks: this.breaks, leadingLf: kept[0].leadingLf }];
      this.first = 0;
    }
    return this.head + (this.parts[this.first]?.text || '');
  }
}

export class Player {
  // createModule: the module factory (createBeresta). ui: what the page does
  // for the host: ask() -> Promise<string|null> (the input box), error(text)
  // -> Promise (the error box), yieldToBrowser() -> Promise, changed(),
  // optionally logShown() (whether the log pane is open: while it is not, a
  // run's rounds leave the log for the action's end); and,
  // where the page keeps saves, autosaveOf(name, sha256) ->
  // Promise<string|null> (the text of the quest's autosave),
  // questBytes(sha256) -> Promise<Uint8Array|null> (a quest opened before)
  // and questOpened(name, sha256, bytes).
  constructor(createModule, ui) {
    this.createModule = createModule;
    this.ui = ui;
    this.story = new StoryModel();
    // The log pane's text; the bound is the module's, known once it starts.
    this.pageLog = new PageLog(Infinity);
    this.logGeneration = 0;
    // The version and the bounds of the module (web_about).
    this.about = null;
    this.inventory = [];
    this.queue = [];
    this.busy = false;
    this.running = false;
    this.stopRequested = false;
    // The session's quest ({ file, name, sha256, present }, null before any) and
    // whether undo and redo can be done, as of the last action's end.
    this.game = null;
    this.canUndo = false;
    this.canRedo = false;
    // Whether the game changed since the last autosave.
    this.changedSinceSave = false;
    // Whether the last open continued the quest from its autosave.
    this.continued = false;
    // Whether the action running puts a state back (the story then shows
    // its end rather than its start).
    this.restoring = false;
    // Quests opened here, by their SHA-256: a save names its quest by it.
    this.knownQuests = new Map();
    this.module = null;
    this.idleWaiters = [];
  }

  // The log pane's whole text.
  get log() {
    return this.pageLog.text;
  }

  clearLog() {
    this.pageLog.clear();
    this.logGeneration++;
  }

  async start() {
    await this.newModule();
    this.module._web_new_game(this.maxDepth || 0);
  }

  async newModule() {
    this.module = await this.createModule({
      webUi: this.hostSide(),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    this.about = JSON.parse(this.module.ccall('web_about', 'string', [], []));
    this.pageLog.maxLines = this.about.logLines;
  }

  // The calls the module's host makes (web_host.cpp).
  hostSide() {
    return {
      story: (from, tail) => this.story.story(from, tail),
      bold: (reset, pairs) => this.story.bold(reset, pairs),
      linksBegin: (epoch) => this.story.linksBegin(epoch),
      link: (start, length, target) => this.story.link(start, length, target),
      log: (tail) => this.pageLog.append(tail),
      logReset: () => this.clearLog(),
      // A run's rounds bring the log only while the page shows it.
      logShown: () => (this.ui.logShown ? this.ui.logShown() : true),
      inventoryBegin: () => {
        this.inventory = [];
      },
      inventoryLine: (line) => this.inventory.push(line),
      replaced: () => this.replaced(),
      flushed: (start, length) => {
        this.story.flushed(start, length);
        this.ui.changed(this);
      },
      yieldToBrowser: () => this.ui.yieldToBrowser(),
      ask: () => this.ui.ask(),
      error: (text) => this.ui.error(text),
      takeEvent: () => this.takeEvent(),
      // In a pause: the clicks wait, what would end the run ends it now.
      stopAsked: () => this.stopRequested || this.queue.some((action) => action.stops),
      questBytes: (sha256) => this.questBytes(sha256),
    };
  }

  // The panes were put back whole (undo, redo, a restore, a restart): the
  // page's copy starts again and the module sends them all.
  replaced() {
    this.story.reset();
    this.story.restored = this.restoring;
    this.clearLog();
    this.inventory = [];
  }

  // What the run's message processing takes: a click, or the word to stop.
  takeEvent() {
    if (this.stopRequested) return { stop: true };
    const head = this.queue[0];
    if (!head) return null;
    if (head.kind === 'click') return this.queue.shift();
    return head.stops ? { stop: true } : null;
  }

  // Opens a quest in a new game: it continues from the quest's autosave
  // when there is one, else the panes are fresh and the quest loads.
  open(bytes, name) {
    return this.enqueue({ kind: 'open', bytes: new Uint8Array(bytes), name, stops: true });
  }

  // «Перезагрузить квест»: the quest's new bytes (read again from its file
  // or address, named `name`), and this game's moves made again on them, so
  // that the reader stands where they were on the new text. A move that can
  // no longer be made stops the replay there and is told in the error box.
  // Resolves with whether every move was made again.
  reload(bytes, name) {
    return this.enqueue({ kind: 'reload', bytes: new Uint8Array(bytes), name, stops: true });
  }

  // The game's quest from its start, in fresh panes: an event that can be
  // undone.
  startAfresh() {
    return this.enqueue({ kind: 'restart', stops: true });
  }

  // One event back, or forward again; each resolves with whether it was done.
  undo() {
    return this.enqueue({ kind: 'undo' });
  }

  redo() {
    return this.enqueue({ kind: 'redo' });
  }

  // Resolves with the save document of the game, in the desktop's format.
  save() {
    return this.enqueue({ kind: 'save' });
  }

  // Restores a save document (its bytes) read from the file `name`; a save
  // that cannot be restored is shown in the error box and changes nothing.
  // Resolves with whether it was restored.
  restore(bytes, name) {
    return this.enqueue({ kind: 'restore', bytes: new Uint8Array(bytes), name });
  }

  // The save document now, for the autosave; only between actions.
  saveNow() {
    if (this.busy || !this.module) return '';
    return this.module.ccall('web_save', 'string', [], []);
  }

  // The load button of the window pressed again: the same quest, same panes.
  pressLoad() {
    this.enqueue({ kind: 'load' });
  }

  // A click on the index-th link as the page shows it now.
  click(index) {
    this.enqueue({ kind: 'click', index, epoch: this.story.epoch });
  }

  // Digits 1-9: the link with that number, when it can be followed.
  choose(number) {
    const index = this.story.choiceIndex(number);
    if (index >= 0) this.click(index);
    return index >= 0;
  }

  // Ends the run at its next message processing.
  stop() {
    if (this.running) this.stopRequested = true;
  }

  // The page's own errors (a quest that cannot be fetched), in the error box.
  reportError(message) {
    this.enqueue({ kind: 'error', message });
  }

  // Resolves once every queued action has run.
  idle() {
    if (!this.busy && this.queue.length === 0) return Promise.resolve();
    return new Promise((resolve) => this.idleWaiters.push(resolve));
  }

  // Queues the action; resolves with what it gives once it has run.
  enqueue(action) {
    const done = new Promise((resolve) => {
      action.resolve = resolve;
    });
    this.queue.push(action);
    this.pump();
    return done;
  }

  async pump() {
    if (this.busy) return;
    this.busy = true;
    try {
      while (this.queue.length) {
        const action = this.queue.shift();
        this.stopRequested = false;
        this.running = true;
        this.ui.actionStarted?.();
        this.ui.changed(this);
        let result;
        try {
          result = await this.run(action);
        } catch (failure) {
          // The module itself failed (out of memory, a stack overflow): it is
          // of no further use, and the next quest gets a new one.
          this.module = null;
          this.running = false;
          await this.ui.error(`Internal error: ${failure && failure.message ? failure.message : failure}.`);
        }
        this.running = false;
        this.restoring = false;
        this.readSession();
        if (!['save', 'error'].includes(action.kind)) this.changedSinceSave = true;
        action.resolve(result);
      }
    } finally {
      this.busy = false;
      this.stopRequested = false;
      this.ui.changed(this);
      for (const resolve of this.idleWaiters.splice(0)) resolve();
    }
  }

  // The session as it is after an action: read only at rest.
  readSession() {
    const m = this.module;
    if (!m) {
      this.game = null;
      this.canUndo = this.canRedo = false;
      return;
    }
    const file = m.ccall('web_quest_file', 'string', [], []);
    this.game = file ? {
      file,
      name: file.split(/[/\\]/).pop(),
      sha256: m.ccall('web_quest_sha256', 'string', [], []),
      // Whether the page has the quest's bytes, for "start afresh".
      present: m._web_quest_present() !== 0,
    } : null;
    this.canUndo = m._web_can_undo() !== 0;
    this.canRedo = m._web_can_redo() !== 0;
  }

  // Bytes copied into the module's memory, which it frees.
  copyIn(bytes) {
    const copy = this.module._malloc(Math.max(1, bytes.length));
    this.module.HEAPU8.set(bytes, copy);
    return copy;
  }

  sha256(bytes) {
    return this.module.ccall('web_sha256', 'string', ['number', 'number'],
      [this.copyIn(bytes), bytes.length]);
  }

  // The bytes of the quest with that SHA-256, when it was opened before.
  async questBytes(sha256) {
    if (!sha256) return null;
    return this.knownQuests.get(sha256) || (await this.ui.questBytes?.(sha256)) || null;
  }

  // The module reads the save, however large, and asks for the quest it
  // names (questBytes).
  async restoreNow(bytes, name) {
    this.restoring = true;
    const restored = await this.module.ccall('web_restore', 'number',
      ['number', 'number', 'string'], [this.copyIn(bytes), bytes.length, name], { async: true });
    return restored !== 0;
  }

  async run(action) {
    if (action.kind === 'open') {
      if (!this.module) await this.newModule();
      this.story.reset();
      this.clearLog();
      this.inventory = [];
      this.module._web_new_game(this.maxDepth || 0);
      const sha256 = this.sha256(action.bytes);
      this.knownQuests.set(sha256, action.bytes);
      this.ui.questOpened?.(action.name, sha256, action.bytes);
      this.continued = false;
      const autosave = await this.ui.autosaveOf?.(action.name, sha256);
      // An autosave that cannot be restored is reported; the quest then
      // starts from its beginning.
      if (autosave && await this.restoreNow(new TextEncoder().encode(autosave), `autosave of ${action.name}`)) {
        this.continued = true;
        return true;
      }
      this.restoring = false;
      await this.module.ccall('web_load', null, ['number', 'number', 'string'],
        [this.copyIn(action.bytes), action.bytes.length, action.name], { async: true });
      return true;
    }
    if (!this.module) return false;
    if (action.kind === 'restore') return this.restoreNow(action.bytes, action.name);
    if (action.kind === 'reload') {
      const sha256 = this.sha256(action.bytes);
      this.knownQuests.set(sha256, action.bytes);
      this.ui.questOpened?.(action.name, sha256, action.bytes);
      // The panes are put back and the moves made again: the story shows its
      // end, where the reader was.
      this.restoring = true;
      const replayed = await this.module.ccall('web_reload', 'number', ['number', 'number', 'string'],
        [this.copyIn(action.bytes), action.bytes.length, action.name], { async: true });
      return replayed !== 0;
    }
    if (action.kind === 'undo' || action.kind === 'redo') {
      this.restoring = true;
      return this.module[`_web_${action.kind}`]() !== 0;
    }
    if (action.kind === 'save') return this.module.ccall('web_save', 'string', [], []);
    if (action.kind === 'restart') {
      await this.module.ccall('web_restart', null, [], [], { async: true });
    } else if (action.kind === 'load') {
      await this.module.ccall('web_press_load', null, [], [], { async: true });
    } else if (action.kind === 'click') {
      await this.module.ccall('web_click', null, ['number', 'number'],
        [action.index, action.epoch], { async: true });
    } else if (action.kind === 'error') {
      await this.module.ccall('web_report_error', null, ['string'], [action.message],
        { async: true });
    }
  }
}
