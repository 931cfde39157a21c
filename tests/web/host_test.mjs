// The page's host against the headless model: every quest fixture, played
// with the same actions, shows what beresta-cli --json reports.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { PageLog } from '../../web/js/player.js';
import { cliState, makePlayer, pageState, playActions, root, scratchDir } from './support.mjs';

const questDir = path.join(root, 'tests/quests');
const fixtures = readdirSync(questDir).filter((f) => f.endsWith('.json')).sort();
const shownKeys = ['story', 'bold', 'selection', 'links', 'log', 'inventory', 'errors'];

for (const fixture of fixtures) {
  const name = fixture.replace(/\.json$/, '');
  test(`quest ${name} plays as in the headless model`, async () => {
    const { args = [] } = JSON.parse(readFileSync(path.join(questDir, fixture), 'utf8'));
    const questFile = path.join(questDir, `${name}.qst`);
    const expected = cliState(questFile, args);
    const { player, seen } = await playActions(readFileSync(questFile), `${name}.qst`, args);
    const actual = pageState(player, seen);
    // The browser's stack holds fewer nested runs than the desktop's: the
    // nesting error names the other limit, and the log holds fewer lines.
    const depth = player.module._web_max_depth();
    const nesting = /more than \d+ runs/;
    const deep = expected.errors.some((e) => nesting.test(e));
    expected.errors = expected.errors.map((e) => e.replace(nesting, `more than ${depth} runs`));
    for (const key of shownKeys) {
      if (key === 'log' && deep) continue;
      assert.deepEqual(actual[key], expected[key], `key "${key}"`);
    }
  });
}

// Walks of the demo and of a quest that computes, compared whole.
const walks = [
  { quest: 'examples/demo.qst', args: ['--answer', 'Вася', '--choose', '1', '--choose', '1',
    '--choose', '2', '--choose', '1', '--choose', '2', '--choose', '3', '--choose', '1'] },
  { quest: 'examples/demo.qst', args: ['--choose', '1', '--choose', '1'] },
  { quest: 'tests/web/quests/numbers.qst', args: [] },
  // Sums that run on for twenty steps and the inline evaluator, whose
  // digits are those of the desktop's 80-bit arithmetic.
  { quest: 'tests/web/quests/arithmetic.qst', args: [] },
];
for (const { quest, args } of walks) {
  test(`${quest} ${args.join(' ')} shows what beresta-cli shows`, async () => {
    const file = path.join(root, quest);
    const expected = cliState(file, args);
    const { player, seen } = await playActions(readFileSync(file), path.basename(file), args);
    const actual = pageState(player, seen);
    for (const key of shownKeys) assert.deepEqual(actual[key], expected[key], `key "${key}"`);
  });
}

const cp1251 = (text) => Buffer.from([...text].map((c) => {
  const code = c.codePointAt(0);
  if (code < 0x80) return code;
  if (code >= 0x410 && code <= 0x44f) return code - 0x410 + 0xc0;
  if (code === 0x401) return 0xa8;
  if (code === 0x451) return 0xb8;
  throw new Error(`no byte for ${c}`);
}));

test('quest bytes are read as Windows-1251, or as UTF-8 by its marks', async (t) => {
  const quest = ':start\npln Привет, ёж\nend\n';
  const cases = [
    { name: 'Windows-1251', bytes: cp1251(quest), line: 'Привет, ёж', note: null },
    { name: 'UTF-8 with a byte order mark',
      bytes: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(quest)]),
      line: 'Привет, ёж', note: null },
    { name: 'UTF-8 without a mark', bytes: Buffer.from(quest), line: 'Привет, ёж', note: null },
    { name: 'plain ASCII', bytes: Buffer.from(':start\npln hello\nend\n'), line: 'hello', note: null },
    { name: 'UTF-8 with a mark and characters Windows-1251 lacks',
      bytes: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(':start\npln Ω и 😀 и Ω\nend\n')]),
      line: '? и ? и ?',
      note: 'Квест в UTF-8 переведён в Windows-1251; символов, заменённых на «?»: 3' },
    // Without a mark, a text that would lose characters is Windows-1251; so
    // is one valid as UTF-8 by accident («Я…» is the bytes DF 85).
    { name: 'UTF-8 without a mark, with characters Windows-1251 lacks',
      bytes: Buffer.from(':start\npln и Ω\nend\n'), line: 'Рё О©', note: null },
    { name: 'Windows-1251 that is valid UTF-8 by accident',
      bytes: Buffer.from([...Buffer.from(':start\npln '), 0xdf, 0x85, ...Buffer.from('\nend\n')]),
      line: 'Я…', note: null },
    // Byte pairs that look like UTF-8 but are not: an overlong form and an
    // encoded surrogate; such a file is Windows-1251 as it stands.
    { name: 'an overlong sequence', bytes: Buffer.from([...Buffer.from(':start\npln a'), 0xc0, 0xaf,
      ...Buffer.from('b\nend\n')]), line: 'aАЇb', note: null },
    { name: 'an encoded surrogate', bytes: Buffer.from([...Buffer.from(':start\npln a'), 0xed, 0xa0,
      0x80, ...Buffer.from('b\nend\n')]), line: 'aн\u00a0Ђb', note: null },
    { name: 'a mark, then bytes that are not UTF-8',
      bytes: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), cp1251(':start\npln Да\nend\n')]),
      line: '??', note: 'Квест в UTF-8 переведён в Windows-1251; символов, заменённых на «?»: 2' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const { player, seen } = await makePlayer();
      player.open(c.bytes, 'q.qst');
      await player.idle();
      assert.deepEqual(seen.errors, []);
      assert.equal(player.story.text, `Memo2\r\n${c.line}`);
      const noteShown = player.log.split('\r\n').includes(c.note);
      assert.equal(noteShown, c.note !== null, player.log);
      if (c.note) assert.ok(player.log.startsWith(`Memo1\r\n${c.note}\r\n`), player.log);
    });
  }
});

test('an answer with characters Windows-1251 lacks keeps the others', async () => {
  const { player } = await makePlayer({ answers: ['Ωмега 😀!'] });
  player.open(Buffer.from(':start\ninput a\npln [#%a$]\nend\n'), 'q.qst');
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\n[?мега ?!]');
});

// An endless run: the click on "A" arrives at a message processing in
// mid-run and is followed there; the stop ends the run at a later one.
const endless = ':start\nbtn a, A\n:spin\ngoto spin\n:a\npln clicked\nend\n';

test('a click arrives in the middle of a run and a stop ends the run', async () => {
  const { player, seen } = await makePlayer({
    onYield: (p, s) => {
      if (s.yields === 2) p.click(0);
      if (s.yields === 6) p.stop();
    },
  });
  player.open(Buffer.from(endless), 'endless.qst');
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nA\r\nclicked');
  assert.deepEqual(player.story.links, []);
  assert.ok(player.log.includes('proc common&goto a\r\n'));
  assert.deepEqual(seen.errors, []);
  assert.ok(seen.yields >= 6);
});

// While the page's log pane is folded, a run's rounds leave the log out;
// the action's end brings it, as the pane has it, also when more lines than
// the pane keeps came after what the page had at the end of the action
// before (it is sent whole then).
test('the log left out of a run\'s rounds arrives whole at its end', async (t) => {
  const { writeFileSync } = await import('node:fs');
  const dir = scratchDir('beresta-log-');
  for (const { name, passes } of [
    { name: 'within the pane\'s bound', passes: 2000 },
    { name: 'past the pane\'s bound', passes: 70000 },
  ]) {
    await t.test(name, async () => {
      const quest = ['pln start', 'btn loop, go', 'end', ':loop', 'i=i+1',
        `if i=${passes} then goto done else goto loop`, ':done', 'pln done', 'end', ''].join('\r\n');
      const file = path.join(dir, 'loop.qst');
      writeFileSync(file, quest);
      const { player } = await makePlayer({ ui: { logShown: () => false } });
      player.open(Buffer.from(quest), 'loop.qst');
      await player.idle();
      player.choose(1);
      await player.idle();
      assert.equal(player.log, cliState(file, ['--choose', '1']).log);
    });
  }
});

// A stop in the middle of a reload's replay ends it there; what follows
// plays on, its input box asking the player again. The new text's greeting
// runs on until it is stopped.
test('a reload stopped in mid-replay leaves a game that plays on', async () => {
  const quest = (mark, endless) => Buffer.from([':start', `pln Начало${mark}.`, 'btn hello, Привет',
    'end', ':hello', 'input name', `pln Привет${mark}, #%name$.`,
    ...(endless ? [':loop', 'goto loop'] : []), 'end', ''].join('\r\n'));
  let stopWhen = null;
  const { player, seen } = await makePlayer({
    answers: ['Вася', 'Петя'],
    onYield: (p) => {
      if (stopWhen && p.story.text.includes(stopWhen)) {
        stopWhen = null;
        p.stop();
      }
    },
  });
  player.open(quest(' v1', false), 'hello.qst');
  await player.idle();
  player.choose(1);
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nНачало v1.\r\nПривет\r\nПривет v1, Вася.');
  // Stopped in the greeting, made again with its recorded answer.
  stopWhen = 'Привет v2, Вася.';
  assert.equal(await player.reload(quest(' v2', true), 'hello.qst'), false);
  assert.equal(player.story.text, 'Memo2\r\nНачало v2.\r\nПривет\r\nПривет v2, Вася.');
  assert.equal(seen.asked, 1);
  player.startAfresh();
  await player.idle();
  stopWhen = 'Петя';
  player.choose(1);
  await player.idle();
  assert.equal(seen.asked, 2);
  assert.match(player.story.text, /Привет v2, Петя\.$/);
  assert.deepEqual(seen.errors, []);
});

test('opening a quest during a run stops the run and starts a new game', async () => {
  const { player, seen } = await makePlayer({
    onYield: (p, s) => {
      if (s.yields === 3) p.open(Buffer.from(':start\npln second\nend\n'), 'second.qst');
    },
  });
  player.open(Buffer.from(endless), 'endless.qst');
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nsecond');
  assert.ok(player.log.startsWith('Memo1\r\n'));
  assert.ok(!player.log.includes('goto spin'));
  assert.deepEqual(seen.errors, []);
});

test('a click on a link that a later click emptied away does nothing', async () => {
  const { player } = await makePlayer();
  player.open(Buffer.from(':start\nbtn a, A\nbtn b, B\nend\n:a\npln took A\nbtn b, B2\nend\n:b\npln took B\nend\n'), 'q.qst');
  await player.idle();
  // Both clicks are made on the links as shown before either ran.
  player.click(0);
  player.click(1);
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nA\r\nB\r\ntook A\r\nB2');
});

// Nesting to the limit through the heaviest common path (if branches with
// groups) ends in the nesting error, not in the end of the module.
test('nesting to the limit gives the nesting error', async () => {
  const { player, seen } = await makePlayer();
  player.open(Buffer.from(':start\nproc loop\nend\n:loop\nx=#y$+1\n' +
    'if 1=1 then if 2=2 then proc loop else pln no\nend\n'), 'deep.qst');
  await player.idle();
  const depth = player.module._web_max_depth();
  assert.deepEqual(seen.errors,
    [`Locations nest too deeply: more than ${depth} runs inside one another.`]);
});

// What the page's side throws in the middle of a run is no error of the
// quest's: it passes every handler of the engine on the way out (each of
// them catches C++ exceptions only) and ends the module, and the next quest
// plays in a new one.
test('a failure of the page\'s side in a run passes the engine\'s handlers', async () => {
  let failures = 1;
  const { player, seen } = await makePlayer({ ui: { logShown: () => {
    if (failures-- > 0) throw new Error('the page failed');
    return false;
  } } });
  player.open(Buffer.from(':start\npln one\nproc next\nend\n:next\npln two\nend\n'), 'q.qst');
  await player.idle();
  assert.deepEqual(seen.errors, ['Internal error: the page failed.']);
  player.open(Buffer.from(':start\npln again\nend\n'), 'r.qst');
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nagain');
  assert.deepEqual(seen.errors, ['Internal error: the page failed.']);
});

test('start afresh plays the quest again from fresh panes', async () => {
  const { player } = await makePlayer();
  player.open(Buffer.from(':start\npln hello\nbtn start, again\nend\n'), 'q.qst');
  await player.idle();
  player.choose(1);
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nhello\r\nagain\r\nhello\r\nagain');
  player.startAfresh();
  await player.idle();
  assert.equal(player.story.text, 'Memo2\r\nhello\r\nagain');
  assert.equal(player.log.split('proc common').length, 1);
});

// Past the pane's bound the module's log keeps its newest lines; the page,
// sent what was logged since each flush, has every line once, in order, the
// newest as beresta-cli keeps them.
// The page keeps the log as the headless model does: its first line and its
// newest lines up to the one bound, past which the oldest drop out, and
// then again when the panes are put back whole (a redo).
test('a log past the pane bound is bounded on the page as in the model', async () => {
  const file = path.join(root, 'tests/web/quests/long_log.qst');
  const expected = cliState(file, []);
  const { player } = await playActions(readFileSync(file), 'long_log.qst', []);
  const bound = player.about.logLines;
  assert.ok(expected.log.split('\r\n').length === bound + 1, 'the quest logs past the bound');
  assert.ok(player.pageLog.kept().length > 1, 'the log came in pieces, cut at their front');
  assert.equal(player.log, expected.log);
  assert.ok(await player.undo());
  assert.ok(await player.redo());
  assert.equal(player.log, expected.log);
});

// The page's log alone, against the rule written plainly: the first line,
// then the newest lines, whatever pieces the text comes in (a break split
// between two, pieces of no break, pieces of many).
test('the page log keeps the first line and the newest lines for any cut of its text', () => {
  const plain = (text, max) => {
    const at = text.indexOf('\r\n');
    if (at < 0) return text;
    const lines = text.slice(at + 2).split('\r\n');
    return text.slice(0, at + 2) + lines.slice(-max).join('\r\n');
  };
  const texts = ['Memo1', 'Memo1\r\n', 'Memo1\r\na\r\nb\r\nc', 'Memo1\r\n\r\n\r\nx\r\n',
    `Memo1\r\n${Array.from({ length: 40 }, (_, i) => `line ${i}`).join('\r\n')}\r\n`,
    'Mem\ro1\r\nx\ry\r\n\r\r\nz'];
  for (const text of texts) {
    for (const max of [1, 2, 3, 7]) {
      for (const step of [1, 2, 3, 5, 11, text.length]) {
        const log = new PageLog(max);
        for (let i = 0; i < text.length; i += step) log.append(text.slice(i, i + step));
        assert.equal(log.text, plain(text, max), `${JSON.stringify(text)} max ${max} step ${step}`);
        // The kept pieces are the text after the head, in order.
        log.append('\r\nend');
        assert.equal(log.head + log.kept().map((p) => p.text).join(''), plain(`${text}\r\nend`, max));
      }
    }
  }
});
