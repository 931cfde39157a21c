// The page as an app, in a real Chromium: the single file played from disk,
// offline play after a first visit, a reload that comes back to the game,
// keyboard and screen-reader access checked by axe-core, the interface in the
// browser's language, a pause that keeps the page alive, and the page's
// bounds (addresses, sizes, storage, the log).
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';

import { openPage, serve, settle, sharedBrowser } from './browser.mjs';
import { cliState, root, scratchDir } from './support.mjs';

const shared = sharedBrowser();
const require = createRequire(import.meta.url);

// axe-core's rules on the page as it is: the violations, named by rule and
// element.
async function axeViolations(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  return page.evaluate(async () => (await globalThis.axe.run(document))
    .violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
}

const shownLines = (page) => page.$$eval('#story > .line', (lines) => lines.map((l) => l.textContent));
const modelText = (page) => page.evaluate(() => globalThis.beresta.player.story.text);
const demo = path.join(root, 'examples/demo.qst');
// The demo's first steps: the input box answered, then back to the gate.
const demoWalk = ['--answer', 'Вася', '--choose', '1', '--choose', '1'];

async function playDemoStart(page) {
  await page.click('#demo-button');
  await page.waitForSelector('#story a.choice');
  await settle(page);
  await page.click('#story a.choice[data-index="0"]');
  await page.locator('#input-dialog').waitFor({ state: 'visible' });
  await page.fill('#input-field', 'Вася');
  await page.keyboard.press('Enter');
  await settle(page);
  await page.keyboard.press('1');
  await settle(page);
}

test('beresta.html opened from disk plays the demo, with nothing fetched', async () => {
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await context.newPage();
  const problems = [];
  const fetched = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('request', (request) => fetched.push(request.url()));
  const file = pathToFileURL(path.join(root, 'build-web/beresta.html')).href;
  await page.goto(file);
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  await playDemoStart(page);
  assert.equal(await modelText(page), cliState(demo, demoWalk).story);
  // An example the page lists is inside it too.
  await page.goto(`${file}?quest=examples/lodge.qst`);
  await page.waitForSelector('#story a.choice');
  await settle(page);
  const lodge = cliState(path.join(root, 'examples/lodge.qst'), []);
  assert.equal(await modelText(page), lodge.story);
  assert.deepEqual(fetched.filter((url) => !url.startsWith(file) && !url.startsWith('data:')), []);
  assert.deepEqual(problems, []);
  await context.close();
});

test('after a first visit the page starts and plays with no network', async () => {
  const server = await serve();
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  // The worker has cached the build and controls the page (it claims it).
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await server.close();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  await playDemoStart(page);
  assert.equal(await modelText(page), cliState(demo, demoWalk).story);
  // The examples the page lists play offline too.
  await page.evaluate(() => globalThis.beresta.openUrl('examples/fair.qst'));
  await page.waitForFunction(() => globalThis.beresta.player.game?.name === 'fair.qst');
  await settle(page);
  assert.equal(await modelText(page), cliState(path.join(root, 'examples/fair.qst'), []).story);
  await context.close();
});

// The build's served files copied to a folder of their own, which a test
// may then change as a new version would.
function copyOfBuild() {
  const from = path.join(root, 'build-web');
  const files = JSON.parse(readFileSync(path.join(from, 'sw.js'), 'utf8').match(/const FILES = (\[.*\]);/)[1]);
  const dir = scratchDir('beresta-web-');
  for (const file of [...files.filter((f) => f !== './'), 'sw.js']) {
    mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    copyFileSync(path.join(from, file), path.join(dir, file));
  }
  return dir;
}

test('a new version takes over at the next start, replaces the cache and says so', async () => {
  const dir = copyOfBuild();
  const server = await serve(dir);
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await context.newPage();
  const start = async () => {
    await page.goto(server.url);
    await page.waitForFunction(() => globalThis.beresta?.player?.module);
  };
  await start();
  await page.evaluate(() => navigator.serviceWorker.ready);
  await start();
  assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
  const caches = () => page.evaluate(() => globalThis.caches.keys());
  const [first] = await caches();
  // A new build: the page in use goes on, and hears that one is ready.
  const worker = path.join(dir, 'sw.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const BUILD = "([^"]*)"/, 'const BUILD = "$1-next"'));
  await start();
  await page.waitForFunction(() => document.querySelector('#status').textContent.includes('ready'));
  assert.deepEqual(await caches(), [first, `${first}-next`]);
  // The next start runs it, on its own cache alone.
  await start();
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('A new version was installed'));
  assert.deepEqual(await caches(), [`${first}-next`]);
  await context.close();
  await server.close();
});

test('a reload comes back to a quest opened with the file picker, to go on or start again', async () => {
  const quest = ':start\nbtn a, Дальше\nend\n:a\npln Вторая\nbtn b, Ещё\nend\n:b\npln Третья\nend\n';
  const context = await shared.browser.newContext({ locale: 'ru-RU' });
  const page = await context.newPage();
  await page.goto(shared.server.url);
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  await page.setInputFiles('#file-input', { name: 'walk.qst', mimeType: 'text/plain',
    buffer: Buffer.from(quest) });
  // The file is read before the quest opens: its choice shows once it has.
  await page.waitForSelector('#story a.choice');
  await settle(page);
  await page.keyboard.press('1');
  await settle(page);
  const before = await shownLines(page);
  assert.deepEqual(before, ['Memo2', 'Дальше', 'Вторая', 'Ещё']);
  await page.evaluate(() => globalThis.beresta.saves.written());

  for (const reload of [() => page.reload(), () => page.goto(shared.server.url)]) {
    await reload();
    await page.waitForFunction(() => globalThis.beresta?.player?.module);
    await page.waitForSelector('#resume-bar:not([hidden])');
    await settle(page);
    assert.deepEqual(await shownLines(page), before);
    assert.equal(await page.textContent('#quest-name'), 'walk.qst');
    assert.equal(await page.textContent('#resume-continue'), 'Продолжить');
    assert.equal(await page.textContent('#resume-afresh'), 'Начать заново');
  }
  assert.deepEqual(await axeViolations(page), [], 'with the bar');
  // Go on: the game is the one left.
  await page.click('#resume-continue');
  assert.ok(await page.$eval('#resume-bar', (bar) => bar.hidden));
  await page.keyboard.press('1');
  await settle(page);
  assert.deepEqual(await shownLines(page), [...before, 'Третья']);
  // Start again: from the quest's start, in fresh panes.
  await page.evaluate(() => globalThis.beresta.saves.written());
  await page.reload();
  await page.waitForSelector('#resume-bar:not([hidden])');
  await settle(page);
  await page.click('#resume-afresh');
  await settle(page);
  assert.deepEqual(await shownLines(page), ['Memo2', 'Дальше']);
  await context.close();
});

test('axe-core finds no violation on a desktop and a phone, light and dark, box open and closed', async () => {
  for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }]) {
    for (const colorScheme of ['light', 'dark']) {
      const { page, context } = await openPage(shared.browser, `${shared.server.url}?quest=demo.qst`,
        viewport);
      await page.emulateMedia({ colorScheme });
      await page.waitForSelector('#story a.choice');
      await settle(page);
      const check = async (state) => {
        assert.deepEqual(await axeViolations(page), [], `${viewport.width} ${colorScheme} ${state}`);
      };
      await check('closed');
      await page.click('#log-pane summary');
      await page.click('#story a.choice[data-index="0"]');
      await page.locator('#input-dialog').waitFor({ state: 'visible' });
      await check('input box open');
      await context.close();
    }
  }
});

test('every control is reached by Tab, and the input box is named by its question', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  const reached = new Set();
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id));
  }
  for (const id of ['open-button', 'demo-button', 'import-button', 'about-button', 'language-select']) {
    assert.ok(reached.has(id), `${id} is reached`);
  }
  // The log pane, opened, is focusable.
  await page.click('#log-pane summary');
  await page.focus('#log');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'log');
  await page.setInputFiles('#file-input', { name: 'ask.qst', mimeType: 'text/plain',
    buffer: Buffer.from(':start\npln What is your name?\ninput name\nend\n') });
  await page.locator('#input-dialog').waitFor({ state: 'visible' });
  const name = await page.evaluate(() => {
    const field = document.querySelector('#input-field');
    return [...field.labels].map((l) => l.textContent).join(' ');
  });
  assert.equal(name, 'What is your name?');
  await page.keyboard.press('Escape');
  await settle(page);
  // The latest turn is announced, not the whole story.
  assert.equal(await page.textContent('#announce'), 'What is your name?');
  await context.close();
});

test('the interface follows the browser language and the menu choice; the quest captions do not', async () => {
  const cases = [
    { locale: 'en-US', lang: 'en', open: 'Open quest…', cancel: 'Cancel' },
    { locale: 'ru-RU', lang: 'ru', open: 'Открыть квест…', cancel: 'Отмена' },
    { locale: 'de-DE', lang: 'en', open: 'Open quest…', cancel: 'Cancel' },
  ];
  for (const { locale, lang, open, cancel } of cases) {
    const context = await shared.browser.newContext({ locale });
    const page = await context.newPage();
    await page.goto(`${shared.server.url}?quest=demo.qst`);
    await page.waitForSelector('#story a.choice');
    assert.equal(await page.getAttribute('html', 'lang'), lang, locale);
    assert.equal(await page.textContent('#open-button'), open, locale);
    assert.equal(await page.textContent('#input-cancel'), cancel, locale);
    assert.equal(await page.textContent('#inventory-caption'), 'Инвентарь');
    assert.equal(await page.textContent('#input-title'), 'Ввод');
    assert.equal((await shownLines(page))[0], 'Memo2');
    if (locale === 'ru-RU') {
      // The menu's choice holds over the browser's and is kept.
      await page.selectOption('#language-select', 'en');
      assert.equal(await page.getAttribute('html', 'lang'), 'en');
      await page.reload();
      await page.waitForFunction(() => globalThis.beresta?.player?.module);
      assert.equal(await page.textContent('#open-button'), 'Open quest…');
      assert.equal(await page.inputValue('#language-select'), 'en');
      await page.selectOption('#language-select', '');
      assert.equal(await page.textContent('#open-button'), 'Открыть квест…');
    }
    await context.close();
  }
});

test('a pause shows the text before it, Stop ends it, and digits pressed meanwhile are dropped', async () => {
  const { page, context, problems } = await openPage(shared.browser, shared.server.url);
  await page.setInputFiles('#file-input', { name: 'pause.qst', mimeType: 'text/plain',
    buffer: Buffer.from(':start\nbtn next, Next\npln before\npause 100000000\npln after\nend\n' +
      ':next\npln clicked\nend\n') });
  await page.waitForFunction(() => [...document.querySelectorAll('#story .line')]
    .some((line) => line.textContent === 'before'));
  assert.ok(await page.evaluate(() => globalThis.beresta.player.running));
  await page.keyboard.press('1');
  await page.click('#stop-button');
  await settle(page);
  assert.deepEqual(await shownLines(page), ['Memo2', 'Next', 'before']);
  await page.keyboard.press('1');
  await settle(page);
  assert.deepEqual(await shownLines(page), ['Memo2', 'Next', 'before', 'clicked']);
  assert.deepEqual(problems, []);
  await context.close();
});

test('addresses of other sites, data: addresses and oversized files are refused with a message', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  const refused = async (start) => {
    await start();
    await page.locator('#error-dialog').waitFor({ state: 'visible' });
    const message = await page.textContent('#error-text');
    await page.click('#error-ok');
    await settle(page);
    return message;
  };
  for (const address of ['http://example.invalid/q.qst', '//example.invalid/q.qst',
    'data:text/plain,:start', 'javascript:alert(1)']) {
    const message = await refused(() => page.evaluate((a) => globalThis.beresta.openUrl(a), address));
    assert.match(message, /^Cannot open file ".*"\. a quest address must be a relative address/, address);
  }
  // Sizes are checked before anything is read.
  const big = (size, name) => page.evaluate(([s, n]) => {
    const file = { name: n, size: s, arrayBuffer: () => { throw new Error('read'); } };
    return n.endsWith('.bsave') ? globalThis.beresta.saves.importSave(file) : globalThis.beresta.openFile(file);
  }, [size, name]);
  assert.equal(await refused(() => big(600 << 20, 'huge.bsave')),
    'cannot restore huge.bsave: larger than 536870912 bytes.');
  assert.equal(await refused(() => big(300 << 20, 'huge.qst')), 'Quest file "huge.qst" is larger than 256 MiB.');
  // A deeply nested document is refused by the module, and the tab lives.
  const nested = path.join(scratchDir('beresta-'), 'nested.bsave');
  writeFileSync(nested, Buffer.alloc(50 << 20, '['));
  await page.setInputFiles('#import-input', nested);
  await page.locator('#error-dialog').waitFor({ state: 'visible' });
  assert.equal(await page.textContent('#error-text'), 'nested.bsave is not a save of this player.');
  await page.click('#error-ok');
  await page.click('#demo-button');
  await page.waitForSelector('#story a.choice');
  await context.close();
});

test('the storage stays within its budget, the least recently used going first', async () => {
  const { page, context } = await openPage(shared.browser, shared.server.url);
  const left = await page.evaluate(async () => {
    const storage = new globalThis.beresta.Storage(() => 2500);
    const quest = (n) => ({ name: `${n}.qst`, bytes: new Uint8Array(1000) });
    await storage.put('quests', 'one', quest('one'));
    await storage.put('quests', 'two', quest('two'));
    await storage.touch('quests', 'one');
    // Past the budget: "two" is the least recently used; "kept" is named.
    await storage.put('quests', 'three', quest('three'), [['quests', 'two']]);
    const after = [];
    for (const key of ['one', 'two', 'three']) if (await storage.get('quests', key)) after.push(key);
    await storage.put('quests', 'four', quest('four'));
    const last = [];
    for (const key of ['one', 'two', 'three', 'four']) if (await storage.get('quests', key)) last.push(key);
    return { after, last, used: await storage.used() };
  });
  assert.deepEqual(left.after, ['two', 'three']);
  assert.deepEqual(left.last, ['three', 'four']);
  assert.equal(left.used, 2000);
  // The about box names the budget and the version.
  await page.click('#about-button');
  await page.waitForFunction(() => document.querySelector('#about-storage').textContent !== '');
  assert.deepEqual(await axeViolations(page), [], 'with the about box');
  assert.match(await page.textContent('#about-storage'), /256 MiB/);
  assert.match(await page.textContent('#about-title'), /^Beresta \d+\.\d+\.\d+$/);
  await context.close();
});

test('the log pane keeps the first line and the newest lines, as the model does', async () => {
  const file = path.join(root, 'tests/web/quests/long_log.qst');
  const expected = cliState(file, []);
  const { page, context } = await openPage(shared.browser, shared.server.url);
  await page.click('#log-pane summary');
  await page.setInputFiles('#file-input', { name: 'long_log.qst', mimeType: 'text/plain',
    buffer: readFileSync(file) });
  await settle(page);
  assert.equal(await page.$eval('#log', (l) => l.textContent), expected.log.replace(/\r\n/g, '\n'));
  await context.close();
});




test('the records kept by the page before the budget are kept and counted', async () => {
  const context = await shared.browser.newContext({ locale: 'en-US' });
  const page = await context.newPage();
  // The storage as the page left it before it noted sizes: two stores.
  await page.goto(`${shared.server.url}icon.svg`);
  await page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('beresta', 1);
    req.onupgradeneeded = () => {
      req.result.createObjectStore('autosaves');
      req.result.createObjectStore('quests');
    };
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(['quests', 'autosaves'], 'readwrite');
      tx.objectStore('quests').put({ name: 'old.qst', bytes: new Uint8Array(1234) }, 'abc');
      tx.objectStore('autosaves').put({ text: 'x'.repeat(100), time: '' }, 'old.qst\nabc');
      tx.oncomplete = () => {
        req.result.close();
        resolve();
      };
    };
  }));
  await page.goto(shared.server.url);
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  assert.equal(await page.evaluate(() => globalThis.beresta.saves.used()), 1334);
  assert.equal(await page.evaluate(async () => (await globalThis.beresta.saves.questBytes('abc')).length), 1234);
  assert.equal(await page.evaluate(() => globalThis.beresta.saves.autosaveOf('old.qst', 'abc')), 'x'.repeat(100));
  await context.close();
});
