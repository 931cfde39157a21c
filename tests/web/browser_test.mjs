// The page in a real Chromium: the demo played by mouse and by keyboard with
// an input answered, an error box, a stop of an endless run with a click in
// the middle of it, a quest by its address and by a dropped file, and start
// afresh. The story after a walk is what beresta-cli --json reports.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPage, settle, sharedBrowser } from './browser.mjs';
import { cliState, root, scratchDir } from './support.mjs';

const shared = sharedBrowser();

// The story as the page draws it: one entry per line.
const shownLines = (page) => page.$$eval('#story > .line', (lines) => lines.map((l) => l.textContent));
const modelText = (page) => page.evaluate(() => globalThis.beresta.player.story.text);

async function openBytes(page, name, text) {
  await page.setInputFiles('#file-input', { name, mimeType: 'text/plain', buffer: Buffer.from(text) });
  await settle(page);
}

test('the demo played by mouse and keyboard shows what beresta-cli shows', async () => {
  const { page, context, problems } = await openPage(shared.browser, shared.server.url);
  await page.click('#demo-button');
  await page.waitForSelector('#story a.choice');
  await settle(page);

  // By mouse: the first choice opens the input box.
  await page.click('#story a.choice[data-index="0"]');
  const dialog = page.locator('#input-dialog');
  await dialog.waitFor({ state: 'visible' });
  assert.equal(await page.textContent('#input-title'), 'Ввод');
  assert.deepEqual(await page.$$eval('#input-dialog button', (b) => b.map((x) => x.textContent)),
    ['OK', 'Cancel']);
  await page.fill('#input-field', 'Вася');
  await page.keyboard.press('Enter');
  await settle(page);

  // By digit: back to the gate.
  await page.keyboard.press('1');
  await settle(page);
  // By Tab and Enter: the focus starts on the first choice; one Tab on is the
  // market.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.dataset.index), '1');
  await page.keyboard.press('Enter');
  await settle(page);
  // The market: buy (mouse), then back (digit 2), the gate (3), the well (1).
  await page.click('#story a.choice[data-index="0"]');
  await settle(page);
  for (const key of ['2', '3', '1']) {
    await page.keyboard.press(key);
    await settle(page);
  }

  const expected = cliState(path.join(root, 'examples/demo.qst'),
    ['--answer', 'Вася', '--choose', '1', '--choose', '1', '--choose', '2', '--choose', '1',
      '--choose', '2', '--choose', '3', '--choose', '1']);
  assert.equal(await modelText(page), expected.story);
  assert.deepEqual(await shownLines(page), expected.story.split('\r\n'));
  // The choices shown are the links left, bold as in the model.
  const choices = await page.$$eval('#story a.choice', (a) => a.map((x) => x.textContent));
  assert.deepEqual(choices, expected.links.map((l) => expected.story.substr(l.start, l.length - 1)));
  assert.ok(await page.$eval('#story a.choice', (a) => a.querySelector('b') !== null));
  assert.deepEqual(await page.$$eval('#inventory li', (li) => li.map((x) => x.textContent)),
    expected.inventory);
  // The log pane is folded away, and holds the log.
  assert.equal(await page.$eval('#log-pane', (d) => d.open), false);
  assert.equal(await page.$eval('#log', (l) => l.textContent), expected.log.replace(/\r\n/g, '\n'));
  assert.deepEqual(problems, []);
  await context.close();
});

test('on a phone the new text and its choices come into view after each choice', async () => {
  const { page, context } = await openPage(shared.browser, `${shared.server.url}?quest=demo.qst`,
    { width: 390, height: 844 });
  await page.waitForSelector('#story a.choice');
  await settle(page);
  for (const key of ['2', '1', '1', '2', '3', '1', '1', '2', '3', '1']) {
    await page.keyboard.press(key);
    await settle(page);
    const inView = await page.evaluate(() => {
      const pane = document.querySelector('.story-pane').getBoundingClientRect();
      const links = [...document.querySelectorAll('#story a.choice')];
      return links.length > 0 && links.every((a) => {
        const r = a.getBoundingClientRect();
        return r.top >= pane.top && r.bottom <= pane.bottom;
      });
    });
    assert.ok(inView, `after ${key}`);
  }
  await context.close();
});

test('an error shows in the error box and the page plays on', async () => {
  const quest = `:start\npln ${'x'.repeat(5000)}\n`;
  const file = path.join(scratchDir('beresta-'), 'long.qst');
  writeFileSync(file, quest);
  const expected = cliState(file, []);
  assert.equal(expected.errors.length, 1);
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.setInputFiles('#file-input',
    { name: 'long.qst', mimeType: 'text/plain', buffer: Buffer.from(quest) });
  const box = page.locator('#error-dialog');
  await box.waitFor({ state: 'visible' });
  assert.equal(await page.textContent('#error-title'), 'Beresta');
  assert.equal(await page.textContent('#error-text'), expected.errors[0]);
  await page.click('#error-ok');
  await settle(page);
  await openBytes(page, 'ok.qst', ':start\npln fine\nend\n');
  assert.deepEqual(await shownLines(page), ['Memo2', 'fine']);
  await context.close();
});

test('the input box gives its text after OK and "" after Cancel or Escape', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.setInputFiles('#file-input', { name: 'ask.qst', mimeType: 'text/plain',
    buffer: Buffer.from(':start\ninput a\ninput b\ninput c\npln [#%a$] [#%b$] [#%c$]\nend\n') });
  const dialog = page.locator('#input-dialog');
  await dialog.waitFor({ state: 'visible' });
  await page.fill('#input-field', 'yes');
  await page.click('#input-ok');
  await page.waitForFunction(() => document.querySelector('#input-dialog').open);
  assert.equal(await page.inputValue('#input-field'), '');
  await page.fill('#input-field', 'dropped');
  await page.click('#input-cancel');
  await page.waitForFunction(() => document.querySelector('#input-dialog').open);
  await page.fill('#input-field', 'dropped too');
  await page.keyboard.press('Escape');
  await settle(page);
  assert.deepEqual(await shownLines(page), ['Memo2', '[yes] [] []']);
  await context.close();
});

// The browser's stack must hold the deepest nesting the engine allows there,
// through the heaviest common path, or the tab would die instead.
test('nesting to the limit ends in the nesting error, and the page plays on', async () => {
  const { page, context, problems } = await openPage(shared.browser, shared.server.url);
  await page.setInputFiles('#file-input', { name: 'deep.qst', mimeType: 'text/plain',
    buffer: Buffer.from(':start\nproc loop\nend\n:loop\nx=#y$+1\n' +
      'if 1=1 then if 2=2 then proc loop else pln no\nend\n') });
  await page.locator('#error-dialog').waitFor({ state: 'visible' });
  const depth = await page.evaluate(() => globalThis.beresta.player.module._web_max_depth());
  assert.equal(await page.textContent('#error-text'),
    `Locations nest too deeply: more than ${depth} runs inside one another.`);
  await page.click('#error-ok');
  await settle(page);
  await openBytes(page, 'ok.qst', ':start\npln fine\nend\n');
  assert.deepEqual(await shownLines(page), ['Memo2', 'fine']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a click in the middle of an endless run is followed, and Stop ends the run', async () => {
  const { page, context, problems } = await openPage(shared.browser, shared.server.url);
  await page.setInputFiles('#file-input', { name: 'endless.qst', mimeType: 'text/plain',
    buffer: Buffer.from(':start\nbtn a, Choice A\n:spin\ngoto spin\n:a\npln clicked\nend\n') });
  await page.waitForSelector('#story a.choice');
  assert.equal(await page.textContent('#status'), 'Running…');
  await page.click('#story a.choice');
  await page.waitForFunction(() => globalThis.beresta.player.story.text.endsWith('clicked'));
  assert.equal(await page.evaluate(() => globalThis.beresta.player.running), true);
  await page.click('#stop-button');
  await settle(page);
  assert.equal(await page.evaluate(() => globalThis.beresta.player.running), false);
  assert.equal(await page.isDisabled('#stop-button'), true);
  assert.deepEqual(await shownLines(page), ['Memo2', 'Choice A', 'clicked']);
  assert.equal(await page.locator('#error-dialog').isVisible(), false);
  assert.deepEqual(problems, []);
  await context.close();
});

test('?quest= opens a quest by its address, and says when it cannot', async (t) => {
  await t.test('found', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.server.url}?quest=demo.qst`);
    await page.waitForSelector('#story a.choice');
    const expected = cliState(path.join(root, 'examples/demo.qst'), []);
    assert.equal(await modelText(page), expected.story);
    assert.equal(await page.textContent('#quest-name'), 'demo.qst');
    await context.close();
  });
  await t.test('missing', async () => {
    const { page, context } = await openPage(shared.browser, `${shared.server.url}?quest=missing.qst`);
    await page.locator('#error-dialog').waitFor({ state: 'visible' });
    assert.equal(await page.textContent('#error-text'),
      `Cannot open file "${shared.server.url}missing.qst". 404 Not Found.`);
    await context.close();
  });
});

test('a dropped file opens, the middle button follows a link, and start afresh plays it from fresh panes', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File([':start\npln hello\nbtn start, again\nend\n'], 'drop.qst'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
  });
  await page.waitForSelector('#story a.choice');
  await settle(page);
  await page.click('#story a.choice', { button: 'middle' });
  await settle(page);
  assert.deepEqual(await shownLines(page), ['Memo2', 'hello', 'again', 'hello', 'again']);
  assert.equal(context.pages().length, 1);
  await page.click('#afresh-button');
  await settle(page);
  assert.deepEqual(await shownLines(page), ['Memo2', 'hello', 'again']);
  assert.equal(await page.textContent('#quest-name'), 'drop.qst');
  await context.close();
});
