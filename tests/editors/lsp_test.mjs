// The language server as an editor meets it: a conversation over a pipe from
// initialize to exit, on a quest with planted mistakes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { Client, frame } from './lsp_client.mjs';

const uri = 'file:///nonexistent/beresta-lsp-test/quest.qst';
// JavaScript strings count UTF-16 units, as the protocol's positions do; the
// emoji on line 4 takes two of them.
const lines = [
  ':start',
  'pln Привет, #имя$!',
  'pln\tзабыт пробел',
  'btn hall, В зал',
  'pln 😀 & goto nowhere',
  'goto hall',
  ':hall',
  'inv+ яблоко',
  'if имя>10 then goto start else pln нет',
  'instr имя=Вася',
  'btn start,',
  'end',
  ':Hall',
  'end',
];
const text = lines.join('\n') + '\n';
const doc = { uri };

function at(line, word, nth = 0) {
  let from = -1;
  for (let i = 0; i <= nth; i++) from = lines[line].indexOf(word, from + 1);
  assert.ok(from >= 0, `${word} on line ${line}`);
  return { line, character: from };
}
function rangeOf(line, word, nth = 0) {
  const start = at(line, word, nth);
  return { start, end: { line, character: start.character + word.length } };
}

async function started(t) {
  const client = new Client(t);
  const init = await client.request('initialize', { processId: null, rootUri: null, capabilities: {} });
  client.notify('initialized', {});
  return { client, init };
}

function applyEdits(source, edits) {
  const rows = source.split('\n');
  const sorted = [...edits].sort((a, b) => b.range.start.line - a.range.start.line || b.range.start.character - a.range.start.character);
  for (const e of sorted) {
    assert.equal(e.range.start.line, e.range.end.line);
    const row = rows[e.range.start.line];
    rows[e.range.start.line] = row.slice(0, e.range.start.character) + e.newText + row.slice(e.range.end.character);
  }
  return rows.join('\n');
}

// The quest of the conversation is on disk as UTF-8 with the byte order mark,
// as an editor keeps a quest with characters that Windows-1251 lacks: the
// editor sends its text without the mark.
function questOnDisk() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'beresta-lsp-'));
  // Removed when the test's process ends, whether its tests passed or not.
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  const file = path.join(dir, 'quest.qst');
  fs.writeFileSync(file, '\uFEFF' + text);
  return pathToFileURL(file).href;
}

test('a conversation from initialize to exit', async (t) => {
  const uri = questOnDisk();
  const doc = { uri };
  const { client, init } = await started(t);
  const caps = init.result.capabilities;
  assert.equal(caps.positionEncoding, 'utf-16');
  assert.equal(caps.textDocumentSync.change, 1);
  assert.ok(caps.definitionProvider && caps.referencesProvider && caps.hoverProvider);
  const legend = caps.semanticTokensProvider.legend.tokenTypes;

  // Diagnostics on open: check's findings, each on its words.
  client.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'beresta', version: 1, text } });
  const published = (await client.diagnostics(uri)).params.diagnostics;
  const expected = [
    { range: { start: { line: 0, character: 0 }, end: { line: 0, character: 6 } }, severity: 1, message: '1 characters that Windows-1251 lacks become "?"' },
    { range: rangeOf(2, 'pln'), severity: 1, message: '"pln" runs into "забыт"' },
    { range: rangeOf(4, 'nowhere'), severity: 1, message: 'goto "nowhere": there is no such label' },
    { range: rangeOf(8, '>'), severity: 2, message: 'compare texts byte by byte' },
    { range: rangeOf(10, 'btn'), severity: 1, message: 'btn without a caption' },
    { range: rangeOf(12, 'Hall'), severity: 2, message: 'the label "Hall" is there already on line 7' },
  ];
  assert.equal(published.length, expected.length, JSON.stringify(published, null, 1));
  expected.forEach((e, i) => {
    assert.deepEqual(published[i].range, e.range, published[i].message);
    assert.equal(published[i].severity, e.severity, published[i].message);
    assert.ok(published[i].message.includes(e.message), published[i].message);
  });

  // Definition: from a goto, a btn and a duplicate label to the first label.
  const hallLabel = { uri, range: rangeOf(6, 'hall') };
  for (const position of [at(5, 'hall'), at(3, 'hall'), at(12, 'Hall'), at(8, 'start')]) {
    const r = (await client.request('textDocument/definition', { textDocument: doc, position })).result;
    assert.deepEqual(r, position.line === 8 ? { uri, range: rangeOf(0, 'start') } : hallLabel, JSON.stringify(position));
  }
  const none = await client.request('textDocument/definition', { textDocument: doc, position: at(4, 'nowhere') });
  assert.equal(none.result, null);

  // References of hall, with and without the labels themselves.
  const refs = async (includeDeclaration) =>
    (await client.request('textDocument/references', { textDocument: doc, position: at(6, 'hall'), context: { includeDeclaration } })).result.map((l) => l.range);
  assert.deepEqual(await refs(false), [rangeOf(3, 'hall'), rangeOf(5, 'hall')]);
  assert.deepEqual(await refs(true), [rangeOf(6, 'hall'), rangeOf(12, 'Hall'), rangeOf(3, 'hall'), rangeOf(5, 'hall')]);

  // Rename: one edit for every label and jump of that name.
  const prepared = (await client.request('textDocument/prepareRename', { textDocument: doc, position: at(5, 'hall') })).result;
  assert.deepEqual(prepared, { range: rangeOf(5, 'hall'), placeholder: 'hall' });
  const renamed = (await client.request('textDocument/rename', { textDocument: doc, position: at(3, 'hall'), newName: 'Зала' })).result;
  assert.equal(
    applyEdits(text, renamed.changes[uri]),
    text.replace(':hall', ':Зала').replace(':Hall', ':Зала').replace('btn hall', 'btn Зала').replace('goto hall', 'goto Зала'),
  );
  for (const newName of ['a & b', 'a,b', '', ' hall', 'start', '😀']) {
    const refused = await client.request('textDocument/rename', { textDocument: doc, position: at(3, 'hall'), newName });
    assert.equal(refused.error?.code, -32803, `${newName}: ${JSON.stringify(refused)}`);
  }

  // Symbols: the locations with the lines each spans.
  const symbols = (await client.request('textDocument/documentSymbol', { textDocument: doc })).result;
  assert.deepEqual(
    symbols.map((s) => [s.name, s.range.start.line, s.range.end.line, s.selectionRange.start.character]),
    [['start', 0, 5, 1], ['hall', 6, 11, 1], ['Hall', 12, 13, 1]],
  );

  // Completion: labels after goto, statement words at a line's start,
  // variables in a group and in a condition, items after inv-.
  const complete = async (line, character, edit) => {
    client.notify('textDocument/didChange', { textDocument: { uri, version: 2 }, contentChanges: [{ text: edit }] });
    const r = (await client.request('textDocument/completion', { textDocument: doc, position: { line, character } })).result;
    return r.map((i) => i.label);
  };
  const withLine = (n, row) => lines.map((l, i) => (i === n ? row : l)).join('\n');
  assert.deepEqual(await complete(11, 5, withLine(11, 'goto ')), ['start', 'hall']);
  assert.ok((await complete(11, 1, withLine(11, 'p'))).includes('pln'));
  assert.ok((await complete(11, 6, withLine(11, 'pln #и'))).includes('имя'));
  assert.ok((await complete(11, 3, withLine(11, 'if '))).includes('имя'));
  assert.deepEqual(await complete(11, 5, withLine(11, 'inv- ')), ['яблоко']);
  client.notify('textDocument/didChange', { textDocument: { uri, version: 3 }, contentChanges: [{ text }] });

  // Hover: where a variable is stored and read; how many ways lead to a label.
  const hover = async (position) =>
    (await client.request('textDocument/hover', { textDocument: doc, position })).result.contents.value;
  assert.match(await hover(at(1, 'имя')), /stored on line 10; read on lines 2 and 9/);
  assert.match(await hover(at(6, 'hall')), /2 ways lead to it\n- btn on line 4\n- goto on line 6/);

  // Semantic tokens: decoded to [line, character, length, type].
  const data = (await client.request('textDocument/semanticTokens/full', { textDocument: doc })).result.data;
  const tokens = [];
  let line = 0, character = 0;
  for (let i = 0; i < data.length; i += 5) {
    line += data[i];
    character = data[i] === 0 ? character + data[i + 1] : data[i + 1];
    tokens.push([line, character, data[i + 2], legend[data[i + 3]]]);
  }
  const has = (line, word, type, nth = 0) =>
    assert.ok(tokens.some((t) => t[0] === line && t[1] === at(line, word, nth).character && t[2] === word.length && t[3] === type), `${word} on line ${line} as ${type}`);
  has(0, 'start', 'namespace');
  has(1, 'pln', 'keyword');
  has(1, '#', 'macro');
  has(1, 'имя', 'variable');
  has(1, '$', 'macro');
  has(3, 'hall', 'namespace');
  has(4, 'goto', 'keyword');
  has(4, 'nowhere', 'namespace');
  has(7, 'яблоко', 'enumMember');
  has(8, 'then', 'keyword');
  has(8, '10', 'number');
  has(8, 'else', 'keyword');

  // Shutdown, then no more requests, then exit with status 0.
  assert.equal((await client.request('shutdown')).result, null);
  assert.equal((await client.request('textDocument/hover', { textDocument: doc, position: at(1, 'имя') })).error.code, -32600);
  client.notify('exit');
  assert.equal(await client.exited, 0);
});

test('edits that come together are checked once, on the last text', async (t) => {
  const { client } = await started(t);
  client.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'beresta', version: 1, text: ':a\ngoto b\n' } });
  assert.equal((await client.diagnostics(uri)).params.diagnostics.length, 1);
  // Both changes in one write: the server reads them before it checks.
  client.write(Buffer.concat([
    frame({ jsonrpc: '2.0', method: 'textDocument/didChange', params: { textDocument: { uri, version: 2 }, contentChanges: [{ text: ':a\ngoto c\n' }] } }),
    frame({ jsonrpc: '2.0', method: 'textDocument/didChange', params: { textDocument: { uri, version: 3 }, contentChanges: [{ range: { start: { line: 1, character: 5 }, end: { line: 1, character: 6 } }, text: 'a' }] } }),
  ]));
  assert.deepEqual((await client.diagnostics(uri)).params.diagnostics, []);
  // Nothing else was published before the answer to a later request.
  await client.request('textDocument/documentSymbol', { textDocument: doc });
  assert.equal(client.received.filter((m) => m.method === 'textDocument/publishDiagnostics').length, 0);
  client.notify('textDocument/didClose', { textDocument: doc });
  assert.deepEqual((await client.diagnostics(uri)).params.diagnostics, []);
  client.notify('exit');
  assert.equal(await client.exited, 1, 'exit without shutdown');
});

test('malformed messages get JSON-RPC errors and the server goes on', async (t) => {
  const client = new Client(t);
  // Before initialize a request is refused.
  assert.equal((await client.request('textDocument/hover', {})).error.code, -32002);
  await client.request('initialize', { capabilities: {} });
  const raw = (s) => Buffer.from(s);
  const cases = [
    ['no JSON', frame('{"jsonrpc": "2.0", "id": '), null, -32700],
    ['a JSON array', frame('[1, 2]'), null, -32600],
    ['a number', frame('7'), null, -32600],
    ['an object id', frame({ jsonrpc: '2.0', id: { a: 1 }, method: 'shutdown' }), null, -32600],
    ['no method', frame({ jsonrpc: '2.0', id: 101 }), 101, -32600],
    ['a method that is no string', frame({ jsonrpc: '2.0', id: 102, method: 5 }), 102, -32600],
    ['params that are a string', frame({ jsonrpc: '2.0', id: 103, method: 'textDocument/hover', params: 'x' }), 103, -32600],
    ['an unknown method', frame({ jsonrpc: '2.0', id: 104, method: 'textDocument/frobnicate', params: {} }), 104, -32601],
    ['a document not open', frame({ jsonrpc: '2.0', id: 105, method: 'textDocument/hover', params: { textDocument: { uri: 'file:///x' }, position: { line: 0, character: 0 } } }), 105, -32602],
    ['a position below 0', frame({ jsonrpc: '2.0', id: 106, method: 'textDocument/definition', params: { textDocument: doc, position: { line: -1, character: 0 } } }), 106, -32602],
    ['a line that is a string', frame({ jsonrpc: '2.0', id: 107, method: 'textDocument/hover', params: { textDocument: doc, position: { line: 'one', character: 0 } } }), 107, -32602],
    ['no position', frame({ jsonrpc: '2.0', id: 108, method: 'textDocument/references', params: { textDocument: doc } }), 108, -32602],
    ['a second initialize', frame({ jsonrpc: '2.0', id: 109, method: 'initialize', params: {} }), 109, -32600],
    ['headers without Content-Length', raw('Content-Type: text/plain\r\n\r\n{"id": 1}\r\n'), null, -32700],
    ['a Content-Length that is no number', raw('Content-Length: twelve\r\n\r\n{"id": 1}'), null, -32700],
    ['a deeply nested message', frame('['.repeat(100000) + ']'.repeat(100000)), null, -32600],
    ['text that is no UTF-8', Buffer.concat([raw('Content-Length: 4\r\n\r\n'), Buffer.from([0x22, 0xff, 0xfe, 0x22])]), null, -32700],
  ];
  client.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'beresta', version: 1, text: ':a\n' } });
  // A notification that does not fit is no answer, only a log message.
  client.notify('textDocument/didChange', { textDocument: { uri }, contentChanges: 5 });
  await client.waitFor((m) => m.method === 'window/logMessage');
  for (const [name, bytes, id, code] of cases) {
    client.write(bytes);
    const answer = await client.waitFor((m) => m.error && m.id === id);
    assert.equal(answer.error.code, code, `${name}: ${JSON.stringify(answer)}`);
    // Still serving.
    const alive = await client.request('textDocument/documentSymbol', { textDocument: doc });
    assert.equal(alive.result.length, 1, name);
  }
  // The input ends without shutdown or exit.
  client.child.stdin.end();
  assert.equal(await client.exited, 1);
});
