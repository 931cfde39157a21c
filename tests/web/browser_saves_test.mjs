// Saved games in a real Chromium: the autosave continues a game after the
// page is reloaded, undo and redo by buttons and keys, export and import of
// a save, saves that move between beresta-cli and the page, and a damaged
// save refused in the error box with the game going on unchanged.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { openPage, settle, sharedBrowser } from './browser.mjs';
import { cliPath, cliState, root, scratchDir } from './support.mjs';

const shared = sharedBrowser();

const demoFile = path.join(root, 'examples/demo.qst');
const tmp = () => scratchDir('beresta-web-saves-');
const modelText = (page) => page.evaluate(() => globalThis.beresta.player.story.text);
const shownLines = (page) => page.$$eval('#story > .line', (lines) => lines.map((l) => l.textContent));
const walk = (...numbers) => numbers.flatMap((n) => ['--choose', String(n)]);

async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await settle(page);
  }
}

// The demo by its address, to the market with an apple bought (no input box
// on the way).
async function demoAtMarket(context) {
  const page = await context.newPage();
  await page.goto(`${shared.server.url}?quest=demo.qst`);
  await page.waitForSelector('#story a.choice');
  await settle(page);
  await press(page, '2', '1');
  return page;
}

async function exported(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#export-button')]);
  const file = path.join(tmp(), download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

async function importFile(page, file) {
  await page.setInputFiles('#import-input', file);
  await settle(page);
}

test('a reloaded page continues the game from its autosave; start afresh begins again', async () => {
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await demoAtMarket(context);
  const expected = cliState(demoFile, walk(2, 1));
  assert.equal(await modelText(page), expected.story);
  await page.evaluate(() => globalThis.beresta.saves.written());

  await page.reload();
  await page.waitForSelector('#story a.choice');
  await settle(page);
  assert.equal(await modelText(page), expected.story);
  assert.deepEqual(await page.$$eval('#inventory li', (li) => li.map((x) => x.textContent)),
    expected.inventory);
  assert.equal(await page.textContent('#status'), 'Continued from the autosave.');
  // The undo history came back with it.
  assert.equal(await page.isDisabled('#undo-button'), false);
  await press(page, '1');
  assert.equal(await modelText(page), cliState(demoFile, walk(2, 1, 1)).story);

  await page.click('#afresh-button');
  await settle(page);
  assert.equal(await modelText(page), cliState(demoFile, []).story);
  // Begun afresh, the autosave is of the new start.
  await page.evaluate(() => globalThis.beresta.saves.written());
  await page.reload();
  await page.waitForSelector('#story a.choice');
  await settle(page);
  assert.equal(await modelText(page), cliState(demoFile, []).story);
  // And the game before it is one undo away.
  await page.click('#undo-button');
  await settle(page);
  assert.equal(await modelText(page), cliState(demoFile, walk(2, 1, 1)).story);
  await context.close();
});

test('undo and redo by the buttons and by Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z', async () => {
  const { page, context, problems } = await openPage(shared.browser, `${shared.server.url}?quest=demo.qst`);
  await page.waitForSelector('#story a.choice');
  await settle(page);
  assert.equal(await page.isDisabled('#redo-button'), true);
  await press(page, '2', '1');
  const states = [walk(), walk(2), walk(2, 1)].map((args) => cliState(demoFile, args).story);
  await page.click('#undo-button');
  await settle(page);
  assert.equal(await modelText(page), states[1]);
  await press(page, 'Control+z');
  assert.equal(await modelText(page), states[0]);
  assert.deepEqual(await shownLines(page), states[0].split('\r\n'));
  await press(page, 'Control+y');
  assert.equal(await modelText(page), states[1]);
  await press(page, 'Control+Shift+Z');
  assert.equal(await modelText(page), states[2]);
  assert.equal(await page.isDisabled('#redo-button'), true);
  await page.click('#undo-button');
  await settle(page);
  assert.equal(await page.isDisabled('#redo-button'), false);
  await page.click('#redo-button');
  await settle(page);
  assert.equal(await modelText(page), states[2]);
  // Digits still choose; Tab and Enter too.
  await press(page, '2');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await settle(page);
  assert.equal(await modelText(page), cliState(demoFile, walk(2, 1, 2, 2)).story);
  assert.deepEqual(problems, []);
  await context.close();
});

test('an exported save imports into a fresh page and plays on there', async () => {
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await demoAtMarket(context);
  const file = await exported(page);
  assert.equal(path.basename(file), 'demo.bsave');
  assert.equal(JSON.parse(readFileSync(file, 'utf8')).format, 'beresta-save');
  await context.close();

  const fresh = await openPage(shared.browser, shared.server.url);
  await importFile(fresh.page, file);
  // This page has not the quest: the saved script plays on, and there is
  // no start to begin afresh from.
  assert.equal(await fresh.page.isDisabled('#afresh-button'), true);
  assert.match(await fresh.page.evaluate(() => globalThis.beresta.player.log),
    /is not the one this game was saved with; the saved script goes on\.(\r\n)?$/);
  assert.equal(await modelText(fresh.page), cliState(demoFile, walk(2, 1)).story);
  assert.equal(await fresh.page.textContent('#quest-name'), 'demo.qst');
  await press(fresh.page, '1');
  assert.equal(await modelText(fresh.page), cliState(demoFile, walk(2, 1, 1)).story);
  assert.deepEqual(fresh.problems, []);
  await fresh.context.close();
});

test('a save of beresta-cli continues in the page, and the page\'s in beresta-cli', async (t) => {
  const dir = tmp();
  await t.test('from beresta-cli', async () => {
    const file = path.join(dir, 'cli.bsave');
    execFileSync(cliPath(), [...walk(2, 1), '--save', file, demoFile], { stdio: 'ignore' });
    // The page opened the demo before: start afresh finds it.
    const context = await shared.browser.newContext({ locale: 'en-US' });
    const page = await demoAtMarket(context);
    await page.click('#afresh-button');
    await settle(page);
    await importFile(page, file);
    const expected = cliState(demoFile, walk(2, 1, 1, 2));
    await press(page, '1', '2');
    assert.equal(await modelText(page), expected.story);
    assert.equal(await page.$eval('#log', (l) => l.textContent), expected.log.replace(/\r\n/g, '\n'));
    await page.click('#afresh-button');
    await settle(page);
    assert.equal(await modelText(page), cliState(demoFile, []).story);
    assert.equal(await page.locator('#error-dialog').isVisible(), false);
    await context.close();
  });
  await t.test('to beresta-cli', async () => {
    const context = await shared.browser.newContext({ locale: 'en-US' });
    const page = await demoAtMarket(context);
    const file = await exported(page);
    await context.close();
    const expected = cliState(demoFile, walk(2, 1, 1, 2));
    const restored = cliState(demoFile, ['--restore', file, ...walk(1, 2)]);
    assert.deepEqual(restored.errors, []);
    assert.equal(restored.story, expected.story);
    assert.deepEqual(restored.links, expected.links);
  });
});

test('a damaged save is refused in the error box and the game goes on unchanged', async () => {
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await demoAtMarket(context);
  const good = readFileSync(await exported(page), 'utf8');
  const file = path.join(tmp(), 'damaged.bsave');
  writeFileSync(file, good.slice(0, good.length - 100));
  const expected = cliState(demoFile, ['--restore', file]).errors;
  const before = await modelText(page);
  const undo = await page.isDisabled('#undo-button');

  await page.setInputFiles('#import-input', file);
  await page.locator('#error-dialog').waitFor({ state: 'visible' });
  assert.equal(await page.textContent('#error-title'), 'Beresta');
  assert.equal(await page.textContent('#error-text'),
    expected[0].replace(file, 'damaged.bsave'));
  await page.click('#error-ok');
  await settle(page);
  assert.equal(await modelText(page), before);
  assert.equal(await page.isDisabled('#undo-button'), undo);
  assert.equal(await page.textContent('#quest-name'), 'demo.qst');
  await press(page, '1');
  assert.equal(await modelText(page), cliState(demoFile, walk(2, 1, 1)).story);
  await context.close();
});

test('on a phone a continued game and an undone step show their choices', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 390, height: 844 }, locale: 'en-US' });
  const page = await demoAtMarket(context);
  await press(page, '1', '1', '2', '3');
  const choicesInView = () => page.evaluate(() => {
    const pane = document.querySelector('.story-pane').getBoundingClientRect();
    const links = [...document.querySelectorAll('#story a.choice')];
    return links.length > 0 && links.every((a) => {
      const r = a.getBoundingClientRect();
      return r.top >= pane.top && r.bottom <= pane.bottom;
    });
  });
  await page.evaluate(() => globalThis.beresta.saves.written());
  await page.reload();
  await page.waitForSelector('#story a.choice');
  await settle(page);
  assert.ok(await choicesInView(), 'continued');
  await press(page, 'Control+z');
  assert.ok(await choicesInView(), 'undone');
  await context.close();
});
