// The page's pure rules under node: its word tables and the addresses that
// ?quest= may name.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { questAddress } from '../../web/js/quest_address.js';
import { STRINGS, browserLanguage, text } from '../../web/js/strings.js';
import { root } from './support.mjs';

test('every key of the words is in both tables, and every key the page uses is a key', () => {
  const ru = Object.keys(STRINGS.ru).sort();
  const en = Object.keys(STRINGS.en).sort();
  assert.deepEqual(ru, en);
  for (const language of ['ru', 'en']) {
    for (const key of ru) assert.notEqual(STRINGS[language][key].trim(), '', `${language} ${key}`);
  }
  // Each language's placeholders are the other's.
  const holes = (s) => [...s.matchAll(/\{\d\}/g)].map((m) => m[0]).sort();
  for (const key of ru) assert.deepEqual(holes(STRINGS.ru[key]), holes(STRINGS.en[key]), key);
  const html = readFileSync(path.join(root, 'web/index.html'), 'utf8');
  const used = [...html.matchAll(/data-(?:text|title|label)="([^"]+)"/g)].map((m) => m[1]);
  for (const file of ['page.js', 'saves.js']) {
    const source = readFileSync(path.join(root, 'web/js', file), 'utf8');
    used.push(...[...source.matchAll(/\b(?:say|notice|setNotice)\('([\w.-]+)'/g)].map((m) => m[1]));
  }
  assert.ok(used.length > 20);
  for (const key of used) assert.ok(ru.includes(key), `${key} is in the tables`);
});

test('the language is the first of the browser\'s that the page has, else English', () => {
  const cases = [
    [['ru-RU', 'en'], 'ru'], [['ru'], 'ru'], [['en-GB', 'ru'], 'en'], [['de-DE', 'ru-RU'], 'ru'],
    [['de-DE'], 'en'], [[], 'en'], [['RU-ru'], 'ru'],
  ];
  for (const [languages, expected] of cases) assert.equal(browserLanguage(languages), expected, languages.join());
  assert.equal(text('ru', 'restored', 'a.bsave'), 'Восстановлено из a.bsave.');
  assert.equal(text('en', 'restored', 'a.bsave'), 'Restored a.bsave.');
});

test('a quest address is a relative address on the page\'s own site, or it is refused', () => {
  const base = 'http://127.0.0.1:8000/play/index.html?quest=x';
  const cases = [
    ['demo.qst', 'http://127.0.0.1:8000/play/demo.qst'],
    ['quests/a%20b.qst', 'http://127.0.0.1:8000/play/quests/a%20b.qst'],
    ['/other/q.qst', 'http://127.0.0.1:8000/other/q.qst'],
    ['../q.qst?v=2', 'http://127.0.0.1:8000/q.qst?v=2'],
    ['http://127.0.0.1:8000/play/demo.qst', null],
    ['https://example.com/q.qst', null],
    ['//example.com/q.qst', null],
    ['/\\example.com/q.qst', null],
    ['\\\\example.com\\q.qst', null],
    ['data:text/plain,:start', null],
    ['DATA:text/plain,:start', null],
    ['blob:http://127.0.0.1:8000/1234', null],
    ['javascript:alert(1)', null],
    [' https://example.com/q.qst', null],
    ['', null],
  ];
  for (const [address, expected] of cases) {
    assert.equal(questAddress(address, base)?.href ?? null, expected, JSON.stringify(address));
  }
  // A page opened from disk fetches nothing by address.
  assert.equal(questAddress('demo.qst', 'file:///home/reader/beresta.html'), null);
});

test('the manifest makes the page an app that opens quests and saves, with its icons built', () => {
  const manifest = JSON.parse(readFileSync(path.join(root, 'web/manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.display, 'standalone');
  assert.equal(manifest.start_url, './');
  assert.ok(manifest.launch_handler.client_mode);
  const accepted = Object.values(manifest.file_handlers[0].accept).flat().sort();
  assert.deepEqual(accepted, ['.bsave', '.qst']);
  for (const icon of manifest.icons) {
    const file = readFileSync(path.join(root, 'build-web', icon.src));
    if (icon.type !== 'image/png') continue;
    // A PNG's size stands in its header.
    const [width, height] = [file.readUInt32BE(16), file.readUInt32BE(20)];
    assert.equal(`${width}x${height}`, icon.sizes, icon.src);
  }
  // The service worker caches what the manifest names.
  const worker = readFileSync(path.join(root, 'build-web/sw.js'), 'utf8');
  const files = JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1]);
  for (const icon of manifest.icons) assert.ok(files.includes(icon.src), icon.src);
  assert.ok(files.includes('manifest.webmanifest'));
});
