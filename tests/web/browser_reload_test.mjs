// «Перезагрузить квест» in a real Chromium: the quest's text changes where
// the page read it (an address, a file handle, a file picked again), the
// reload makes the game's moves again on the new text, and the reader stands
// where they were; a move the new text no longer allows is reported.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settle, sharedBrowser } from './browser.mjs';

const shared = sharedBrowser();

// Three rooms; each version words them its own way. `yard` false: the hall
// no longer leads to the yard.
const quest = ({ mark, yard = true }) => [
  ':start', `pln Комната${mark}.`, 'btn hall, В зал', 'end',
  ':hall', `pln Зал${mark}.`, yard ? 'btn yard, Во двор' : 'btn start, Назад', 'end',
  ':yard', `pln Двор${mark}.`, 'btn start, Домой', 'end', ''].join('\r\n');

const storyText = (page) => page.evaluate(() => globalThis.beresta.player.story.text);
// The story after the walk to the yard, in that version's words.
const atYard = (mark) =>
  `Memo2\r\nКомната${mark}.\r\nВ зал\r\nЗал${mark}.\r\nВо двор\r\nДвор${mark}.\r\nДомой`;

// A page of its own context in the locale, with no service worker: the
// quest's address is answered by the test, which a worker's own fetches
// would pass by.
async function openOwnPage(locale, init = null) {
  const context = await shared.browser.newContext({ locale, serviceWorkers: 'block' });
  if (init) await context.addInitScript(init);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(shared.server.url);
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  return { page, context, problems };
}

async function walkToYard(page) {
  for (const number of [1, 1]) {
    await page.evaluate((n) => globalThis.beresta.player.choose(n), number);
    await settle(page);
  }
  assert.equal(await storyText(page), atYard(' v1'));
}

// Closes the error box, with its text.
async function errorBoxText(page) {
  await page.locator('#error-dialog').waitFor({ state: 'visible' });
  const text = await page.textContent('#error-text');
  await page.click('#error-ok');
  return text;
}

test('a quest read by its address is fetched again and the place is kept; a lost move is told', async () => {
  const { page, context, problems } = await openOwnPage('en-US');
  let served = quest({ mark: ' v1' });
  await page.route('**/under-test/rooms.qst', (route) => route.fulfill({
    status: 200, contentType: 'application/octet-stream', body: Buffer.from(served) }));
  await page.evaluate(() => globalThis.beresta.openUrl('under-test/rooms.qst'));
  await settle(page);
  await walkToYard(page);

  served = quest({ mark: ' v2' });
  await page.click('#reload-button');
  await settle(page);
  assert.equal(await storyText(page), atYard(' v2'));
  assert.equal(await page.textContent('#status'), 'Quest reloaded; you are where you were.');
  served = quest({ mark: ' v3', yard: false });
  await page.click('#reload-button');
  const message = await errorBoxText(page);
  await settle(page);
  // The last move of the three (the load, the hall, the yard) is gone.
  assert.match(message, /3/);
  assert.match(message, /Во двор/);
  assert.equal(await storyText(page), 'Memo2\r\nКомната v3.\r\nВ зал\r\nЗал v3.\r\nНазад');
  // The moves made again are this game's undo steps.
  await page.evaluate(() => globalThis.beresta.player.undo());
  await settle(page);
  assert.equal(await storyText(page), 'Memo2\r\nКомната v3.\r\nВ зал');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a file opened by its handle is read again, and its change is offered when the page gets the focus', async () => {
  const { page, context, problems } = await openOwnPage('ru-RU');
  await page.evaluate((text) => {
    globalThis.questHandle = {
      kind: 'file', name: 'rooms.qst', text, modified: 1,
      async getFile() {
        return new File([this.text], this.name, { lastModified: this.modified });
      },
    };
    return globalThis.beresta.openHandle(globalThis.questHandle);
  }, quest({ mark: ' v1' }));
  await settle(page);
  await walkToYard(page);

  // No change, no offer.
  await page.evaluate(() => globalThis.beresta.checkQuestChanged());
  assert.equal(await page.isVisible('#changed-bar'), false);
  await page.evaluate((text) => {
    Object.assign(globalThis.questHandle, { text, modified: 2 });
    globalThis.dispatchEvent(new Event('focus'));
  }, quest({ mark: ' v2' }));
  await page.locator('#changed-bar').waitFor({ state: 'visible' });
  assert.equal(await page.textContent('#changed-text'), 'Файл квеста «rooms.qst» изменился.');
  await page.click('#changed-reload');
  await settle(page);
  assert.equal(await page.isVisible('#changed-bar'), false);
  assert.equal(await storyText(page), atYard(' v2'));
  assert.equal(await page.textContent('#status'), 'Квест перезагружен; вы на том же месте.');
  // The same change is offered once.
  await page.evaluate(() => globalThis.beresta.checkQuestChanged());
  assert.equal(await page.isVisible('#changed-bar'), false);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a file the page was only given is picked again to reload', async () => {
  // A browser without the file system's picker: the file input it is.
  const { page, context, problems } = await openOwnPage('en-US', () => {
    Object.defineProperty(globalThis, 'showOpenFilePicker', { value: undefined });
  });
  await page.setInputFiles('#file-input', { name: 'rooms.qst', mimeType: 'text/plain',
    buffer: Buffer.from(quest({ mark: ' v1' })) });
  await settle(page);
  await walkToYard(page);

  const chooser = page.waitForEvent('filechooser');
  await page.click('#reload-button');
  assert.equal(await page.textContent('#status'), 'Pick the quest file again to reload it.');
  await (await chooser).setFiles({ name: 'rooms.qst', mimeType: 'text/plain',
    buffer: Buffer.from(quest({ mark: ' v2' })) });
  await settle(page);
  assert.equal(await storyText(page), atYard(' v2'));
  assert.deepEqual(problems, []);
  await context.close();
});
