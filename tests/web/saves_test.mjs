// The module's saved games under node: a save restores to the same game in
// a new page, undo and redo step through the events (start afresh is one),
// a refused save changes nothing, and saves move between beresta-cli and the
// page both ways.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { cliPath, cliState, makePlayer, pageState, root, scratchDir } from './support.mjs';
import { execFileSync } from 'node:child_process';

const demoFile = path.join(root, 'examples/demo.qst');
const demo = readFileSync(demoFile);
const shown = ['story', 'bold', 'selection', 'links', 'log', 'inventory'];
const tmp = () => scratchDir('beresta-saves-');

function shownState(player) {
  const state = pageState(player, { errors: [] });
  return Object.fromEntries(shown.map((key) => [key, state[key]]));
}

async function choose(player, ...numbers) {
  for (const n of numbers) {
    assert.ok(player.choose(n), `link ${n} can be followed`);
    await player.idle();
  }
}

// The demo after the name is asked and given, the gate and the market.
async function demoPlayer(answers = ['Вася']) {
  const made = await makePlayer({ answers });
  await made.player.open(demo, 'demo.qst');
  await choose(made.player, 1, 1, 2, 1);
  return made;
}

const cliSave = (args, file) => {
  execFileSync(cliPath(), ['--json', ...args, '--save', file, demoFile], { stdio: 'ignore' });
};

test('a save restores the same game in a new page, which plays on as the first', async () => {
  const { player } = await demoPlayer();
  const text = await player.save();
  const doc = JSON.parse(text);
  assert.equal(doc.format, 'beresta-save');
  assert.equal(doc.quest.sha256, player.game.sha256);

  // A page that has not the quest plays the saved script on, and says so.
  const { player: stranger } = await makePlayer();
  assert.equal(await stranger.restore(new TextEncoder().encode(text), 'game.bsave'), true);
  assert.equal(stranger.story.text, player.story.text);
  assert.ok(stranger.log.endsWith(`\r\nQuest file "${player.game.file}" is not the one this game was ` +
    'saved with; the saved script goes on.\r\n'), stranger.log.slice(-300));
  assert.equal(stranger.game.present, false);
  await choose(stranger, 2);
  assert.equal(stranger.story.text, cliState(demoFile, ['--answer', 'Вася', ...[1, 1, 2, 1, 2]
    .flatMap((n) => ['--choose', String(n)])]).story);

  // One that opened the quest before finds it by its digest.
  const { player: other, seen } = await makePlayer();
  other.knownQuests.set(doc.quest.sha256, demo);
  assert.equal(await other.restore(new TextEncoder().encode(text), 'game.bsave'), true);
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(shownState(other), shownState(player));
  assert.deepEqual(other.game, player.game);
  assert.equal(other.game.present, true);
  // The history came with it: both undo to the same state, and redo again.
  assert.equal(other.canUndo, true);
  for (const p of [player, other]) assert.equal(await p.undo(), true);
  assert.deepEqual(shownState(other), shownState(player));
  for (const p of [player, other]) assert.equal(await p.redo(), true);
  await choose(player, 2);
  await choose(other, 2);
  assert.deepEqual(shownState(other), shownState(player));
  // The load button and start afresh load the quest the save names.
  for (const p of [player, other]) await p.startAfresh();
  assert.deepEqual(shownState(other), shownState(player));
  assert.deepEqual(shownState(other).story, cliState(demoFile, []).story);
});

test('undo goes back one event and redo forward again, until a new event', async () => {
  const { player } = await makePlayer({ answers: ['Вася'] });
  await player.open(demo, 'demo.qst');
  const states = [shownState(player)];
  for (const n of [1, 1, 2]) {
    await choose(player, n);
    states.push(shownState(player));
  }
  assert.equal(player.canRedo, false);
  for (let k = states.length - 2; k >= 0; --k) {
    assert.equal(await player.undo(), true);
    assert.deepEqual(shownState(player), states[k], `undone to step ${k}`);
  }
  // Before the quest's load: the panes of a new window.
  assert.equal(await player.undo(), true);
  assert.equal(player.story.text, 'Memo2');
  assert.equal(await player.undo(), false);
  assert.equal(player.canUndo, false);
  assert.equal(await player.redo(), true);
  assert.equal(await player.redo(), true);
  assert.deepEqual(shownState(player), states[1]);
  assert.equal(player.canRedo, true);
  // A new event forgets the steps redo would have brought back.
  await choose(player, 1);
  assert.equal(player.canRedo, false);
  assert.equal(await player.redo(), false);
  // As beresta-cli undoes: one choice taken back is no choice.
  assert.equal(await player.undo(), true);
  const cli = cliState(demoFile, ['--answer', 'Вася', '--choose', '1', '--choose', '1', '--choose', 'undo']);
  for (const key of shown) assert.deepEqual(shownState(player)[key], cli[key], key);
});

test('start afresh is an event: it can be undone', async () => {
  const { player } = await demoPlayer();
  const before = shownState(player);
  await player.startAfresh();
  assert.deepEqual(shownState(player).story, cliState(demoFile, []).story);
  assert.equal(await player.undo(), true);
  assert.deepEqual(shownState(player), before);
  assert.equal(await player.redo(), true);
  assert.deepEqual(shownState(player).story, cliState(demoFile, []).story);
});

test('a stopped run is an event too: undo goes back to before it', async () => {
  const { player } = await makePlayer({ onYield: (p, s) => { if (s.yields === 4) p.stop(); } });
  await player.open(Buffer.from(':start\npln hi\nbtn spin, Spin\nend\n:spin\ngoto spin\n'), 'spin.qst');
  const before = shownState(player);
  await choose(player, 1);
  assert.notDeepEqual(shownState(player), before);
  assert.equal(await player.undo(), true);
  assert.deepEqual(shownState(player), before);
});

test('a save and an undo asked for during a run wait until it has ended', async () => {
  let saved = null;
  let undone = null;
  const { player } = await makePlayer({
    onYield: (p, s) => {
      if (s.yields === 2) {
        p.save().then((text) => { saved = text; });
        p.undo().then((done) => { undone = done; });
      }
      if (s.yields === 3) assert.equal(saved, null);
      if (s.yields === 5) p.stop();
    },
  });
  player.open(Buffer.from(':start\npln hi\n:spin\npln round\ngoto spin\n'), 'spin.qst');
  await player.idle();
  assert.ok(saved, 'saved once the run was stopped');
  assert.equal(undone, true);
  // The save holds the stopped run's state; the undo went back before the load.
  assert.equal(player.story.text, 'Memo2');
  const { player: other } = await makePlayer();
  assert.equal(await other.restore(Buffer.from(saved), 'spin.bsave'), true);
  assert.match(other.story.text, /^Memo2\r\nhi\r\nround(\r\nround)*$/);
  assert.equal(await other.undo(), true);
  assert.equal(other.story.text, 'Memo2');
});

// Each damaged save is refused with the words beresta-cli reports for the
// same file, and the game goes on as it was.
test('a save that cannot be restored is refused and changes nothing', async (t) => {
  const { player: source } = await demoPlayer();
  const good = await source.save();
  const doc = JSON.parse(good);
  const edited = (edit) => {
    const copy = JSON.parse(good);
    edit(copy);
    return JSON.stringify(copy);
  };
  const cases = [
    { name: 'empty', text: '' },
    { name: 'truncated', text: good.slice(0, Math.floor(good.length / 2)) },
    { name: 'not JSON', text: 'hello, world' },
    { name: 'of another program', text: '{"format":"other","version":1}' },
    { name: 'of a newer version', text: edited((d) => { d.version = doc.version + 1; }) },
    { name: 'a selection beyond the story', text: edited((d) => { d.state.selection = [1e6, 5]; }) },
    { name: 'a field of the wrong type', text: edited((d) => { d.state.labels = 'none'; }) },
  ];
  const dir = tmp();
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { player, seen } = await demoPlayer();
      const before = { state: shownState(player), game: player.game, undo: player.canUndo };
      const file = path.join(dir, `${c.name.replace(/\W+/g, '-')}.bsave`);
      writeFileSync(file, c.text);
      const expected = cliState(demoFile, ['--restore', file]).errors;
      assert.equal(expected.length, 1);
      assert.equal(await player.restore(Buffer.from(c.text), file), false);
      assert.deepEqual(seen.errors, expected);
      assert.deepEqual({ state: shownState(player), game: player.game, undo: player.canUndo }, before);
      // And the game plays on.
      await choose(player, 2);
      assert.deepEqual(shownState(player).story,
        cliState(demoFile, ['--answer', 'Вася', '--choose', '1', '--choose', '1', '--choose', '2',
          '--choose', '1', '--choose', '2']).story);
    });
  }
});

test('a save of beresta-cli continues in the page, and the page\'s in beresta-cli', async (t) => {
  const dir = tmp();
  const first = ['--answer', 'Вася', '--choose', '1', '--choose', '1', '--choose', '2'];
  const rest = ['--choose', '1', '--choose', '2', '--choose', '3'];
  const whole = cliState(demoFile, [...first, ...rest]);

  await t.test('from beresta-cli to the page', async () => {
    const file = path.join(dir, 'cli.bsave');
    cliSave(first, file);
    const { player, seen } = await makePlayer();
    // The page opened the quest before: the load button finds it there.
    await player.open(Buffer.from(':start\npln other\nend\n'), 'other.qst');
    player.knownQuests.set(JSON.parse(readFileSync(file, 'utf8')).quest.sha256, demo);
    assert.equal(await player.restore(readFileSync(file), 'cli.bsave'), true);
    assert.equal(player.game.file, demoFile);
    for (let i = 0; i < rest.length; i += 2) await choose(player, Number(rest[i + 1]));
    assert.deepEqual(seen.errors, []);
    for (const key of shown) assert.deepEqual(shownState(player)[key], whole[key], key);
    player.pressLoad();
    await player.idle();
    assert.deepEqual(seen.errors, []);
  });

  await t.test('from the page to beresta-cli', async () => {
    const made = await makePlayer({ answers: ['Вася'] });
    await made.player.open(demo, 'demo.qst');
    await choose(made.player, 1, 1, 2);
    const file = path.join(dir, 'page.bsave');
    writeFileSync(file, await made.player.save());
    const cli = cliState(demoFile, ['--restore', file, ...rest]);
    assert.deepEqual(cli.errors, []);
    // beresta-cli has not the page's file of the quest: it says so, and the
    // saved script goes on.
    const note = /\r\nQuest file "[^"]*demo\.qst" is not the one this game was saved with; the saved script goes on\./;
    assert.match(cli.log, note);
    cli.log = cli.log.replace(note, '');
    for (const key of shown) assert.deepEqual(cli[key], whole[key], key);
  });
});

// The page's storage as a map: what opening a quest continues from.
test('opening a quest continues from its autosave; a damaged one is reported and the quest starts', async (t) => {
  const { player: first } = await demoPlayer();
  const autosaves = new Map([[`demo.qst\n${first.game.sha256}`, await first.save()]]);
  const ui = {
    autosaveOf: async (name, sha256) => autosaves.get(`${name}\n${sha256}`) ?? null,
  };
  await t.test('continued', async () => {
    const { player, seen } = await makePlayer({ ui });
    await player.open(demo, 'demo.qst');
    assert.equal(player.continued, true);
    assert.deepEqual(seen.errors, []);
    assert.deepEqual(shownState(player), shownState(first));
    assert.equal(player.game.present, true);
    await player.startAfresh();
    assert.equal(player.story.text, cliState(demoFile, []).story);
  });
  await t.test('another quest of the name', async () => {
    const { player } = await makePlayer({ ui });
    await player.open(Buffer.from(':start\npln other\nend\n'), 'demo.qst');
    assert.equal(player.continued, false);
    assert.equal(player.story.text, 'Memo2\r\nother');
  });
  await t.test('damaged', async () => {
    autosaves.set(`demo.qst\n${first.game.sha256}`, '{"format":"beresta-save"');
    const { player, seen } = await makePlayer({ ui });
    await player.open(demo, 'demo.qst');
    assert.equal(player.continued, false);
    assert.equal(seen.errors.length, 1);
    assert.match(seen.errors[0], /^autosave of demo\.qst is damaged: /);
    for (const key of shown) assert.deepEqual(shownState(player)[key], cliState(demoFile, [])[key], key);
  });
});
