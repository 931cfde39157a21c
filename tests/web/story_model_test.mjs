// How the page cuts the story into what it draws: bold runs and the link a
// click on each piece follows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { mergeRanges, StoryModel } from '../../web/js/story_model.js';

function model(text, bold, links) {
  const m = new StoryModel();
  m.story(0, text);
  m.bold(true, bold.flat());
  m.linksBegin(1);
  for (const [start, length, target] of links) m.link(start, length, target);
  m.flushed(0, 0);
  return m;
}

// [start, end, bold, link] for each piece of text[from, to).
const cut = (m, from, to) => m.pieces(from, to).map((p) => [p.start, p.end, p.bold, p.link]);

test('pieces of a line', async (t) => {
  const cases = [
    { name: 'a caption as btn leaves it: bold and one link up to its break',
      text: 'Memo2\r\nGo on\r\n', bold: [[7, 6]], links: [[7, 6, 'a']], line: [7, 12],
      pieces: [[7, 12, true, 0]] },
    { name: 'bold that starts inside a link splits it, the link stays one',
      text: 'abcdef', bold: [[2, 2]], links: [[0, 7, 'a']], line: [0, 6],
      pieces: [[0, 2, false, 0], [2, 4, true, 0], [4, 6, false, 0]] },
    { name: 'where two links overlap, the earlier one takes the click',
      text: 'abcdefgh', bold: [], links: [[4, 4, 'late'], [0, 6, 'early']], line: [0, 8],
      pieces: [[0, 4, false, 1], [4, 8, false, 0]] },
    { name: 'a link with an empty caption draws nothing',
      text: 'ab\r\n\r\ncd', bold: [], links: [[4, 1, 'empty']], line: [0, 2],
      pieces: [[0, 2, false, -1]] },
    { name: 'a link beyond the text draws nothing',
      text: 'abc', bold: [], links: [[10, 4, 'far']], line: [0, 3],
      pieces: [[0, 3, false, -1]] },
    { name: 'adjacent bold ranges merge',
      text: 'abcdef', bold: [[0, 2], [2, 2]], links: [], line: [0, 6],
      pieces: [[0, 4, true, -1], [4, 6, false, -1]] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      assert.deepEqual(cut(model(c.text, c.bold, c.links), ...c.line), c.pieces);
    });
  }
});

test('bold ranges merge as the headless model merges them', () => {
  assert.deepEqual(mergeRanges([[10, 2], [0, 3], [2, 4], [12, 1], [20, 0]]),
    [[0, 6], [10, 3], [20, 0]]);
});

test('the view redraws from the first change', async (t) => {
  await t.test('appended text', () => {
    const m = model('Memo2\r\nabc', [], []);
    m.dirtyFrom = Infinity;
    m.story(10, '\r\nmore');
    assert.equal(m.dirtyFrom, 10);
  });
  await t.test('a replaced text that keeps its start', () => {
    const m = model('Memo2\r\nabc', [[7, 3]], []);
    m.dirtyFrom = Infinity;
    m.story(8, 'x');
    m.bold(true, []);
    m.flushed(0, 0);
    assert.equal(m.dirtyFrom, 7);
  });
  await t.test('links emptied by a click', () => {
    const m = model('Memo2\r\nA\r\nB', [], [[7, 2, 'a'], [10, 2, 'b']]);
    m.dirtyFrom = Infinity;
    m.linksBegin(2);
    m.flushed(0, 0);
    assert.equal(m.dirtyFrom, 7);
  });
});

test('digits choose the links that can be followed', () => {
  const m = model('Memo2\r\nA\r\n\r\nB', [], [[7, 2, 'a'], [10, 1, 'empty'], [12, 2, 'b'], [50, 2, 'far']]);
  assert.deepEqual([1, 2, 3, 4, 5].map((n) => m.choiceIndex(n)), [0, -1, 2, -1, -1]);
});
