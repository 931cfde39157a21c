// The player: one module instance (the engine and the page's host, in
// WebAssembly), the page's copy of its panes, and the queue of the player's
// actions. One action runs at a time; clicks that come while a run goes on
// are taken by the run's message processing, as the window takes them, and
// an action that needs the run to end first (opening a quest, starting
// afresh) stops it there.

import { StoryModel } from './story_model.js';

export class Player {
  // createModule: the module factory (createBeresta). ui: what the page does
  // for the host: ask() -> Promise<string|null> (the input box), error(text)
  // -> Promise (the error box), yieldToBrowser() -> Promise, changed().
  constructor(createModule, ui) {
    this.createModule = createModule;
    this.ui = ui;
    this.story = new StoryModel();
    // The log pane's text in the pieces it came in: it grows by every line
    // run, and joining it at every batch would cost its whole length.
    this.logParts = [];
    this.logUnseen = [];
    this.logGeneration = 0;
    this.inventory = [];
    this.queue = [];
    this.busy = false;
    this.running = false;
    this.stopRequested = false;
    this.quest = null; // { bytes, name } of the quest loaded last
    this.module = null;
    this.idleWaiters = [];
  }

  // The log pane's whole text.
  get log() {
    if (this.logParts.length > 1) this.logParts = [this.logParts.join('')];
    return this.logParts[0] || '';
  }

  // The log text added since the last call.
  takeLogAdded() {
    const added = this.logUnseen.join('');
    this.logUnseen = [];
    return added;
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
  }

  // The calls the module's host makes (web_host.cpp).
  hostSide() {
    return {
      story: (from, tail) => this.story.story(from, tail),
      bold: (reset, pairs) => this.story.bold(reset, pairs),
      linksBegin: (epoch) => this.story.linksBegin(epoch),
      link: (start, length, target) => this.story.link(start, length, target),
      log: (tail) => {
        this.logParts.push(tail);
        this.logUnseen.push(tail);
      },
      inventoryBegin: () => {
        this.inventory = [];
      },
      inventoryLine: (line) => this.inventory.push(line),
      flushed: (start, length) => {
        this.story.flushed(start, length);
        this.ui.changed(this);
      },
      yieldToBrowser: () => this.ui.yieldToBrowser(),
      ask: () => this.ui.ask(),
      error: (text) => this.ui.error(text),
      takeEvent: () => this.takeEvent(),
    };
  }

  // What the run's message processing takes: a click, or the word to stop.
  takeEvent() {
    if (this.stopRequested) return { stop: true };
    const head = this.queue[0];
    if (!head) return null;
    if (head.kind === 'click') return this.queue.shift();
    return head.stops ? { stop: true } : null;
  }

  // Opens a quest in a new game: fresh panes, then the load.
  open(bytes, name) {
    this.enqueue({ kind: 'open', bytes: new Uint8Array(bytes), name, stops: true });
  }

  // The quest loaded last, in a new game.
  startAfresh() {
    if (this.quest) this.open(this.quest.bytes, this.quest.name);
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

  enqueue(action) {
    this.queue.push(action);
    this.pump();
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
        try {
          await this.run(action);
        } catch (failure) {
          // The module itself failed (out of memory, a stack overflow): it is
          // of no further use, and the next quest gets a new one.
          this.module = null;
          this.running = false;
          await this.ui.error(`Internal error: ${failure && failure.message ? failure.message : failure}.`);
        }
        this.running = false;
      }
    } finally {
      this.busy = false;
      this.stopRequested = false;
      this.ui.changed(this);
      for (const resolve of this.idleWaiters.splice(0)) resolve();
    }
  }

  async run(action) {
    if (action.kind === 'open') {
      if (!this.module) await this.newModule();
      this.quest = { bytes: action.bytes, name: action.name };
      this.story.reset();
      this.logParts = [];
      this.logUnseen = [];
      this.logGeneration++;
      this.inventory = [];
      this.module._web_new_game(this.maxDepth || 0);
      const m = this.module;
      const copy = m._malloc(Math.max(1, action.bytes.length));
      m.HEAPU8.set(action.bytes, copy);
      await m.ccall('web_load', null, ['number', 'number', 'string'],
        [copy, action.bytes.length, action.name], { async: true });
      return;
    }
    if (!this.module) return;
    if (action.kind === 'load') {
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
