// docs/editor.png: a quest as an editor shows it, coloured by the TextMate
// grammar (VS Code's engine) with the diagnostics and outline that
// `beresta-cli lsp` gives, drawn as HTML and shot by headless Chromium.
//   node tools/editor_screenshot.mjs [OUT.png]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { Client, root } from '../tests/editors/lsp_client.mjs';
import { loadGrammar, tokenizeAll } from '../tests/editors/textmate.mjs';

const out = path.resolve(process.argv[2] || path.join(root, 'docs/editor.png'));
const lines = [
  'coins=3',
  ':start',
  'pln Вы стоите у ворот старого города. Вечереет.',
  'if count_start=0 then pln Стражник смотрит на вас с подозрением.',
  'btn market, Пойти на торг (монет: #coins$)',
  'btn gate, Войти в ворота',
  'end',
  ':market',
  'pln На торгу шумно. Торговка продаёт яблоки.',
  'if coins>0 then btn buy, Купить яблоко else pln Денег больше нет.',
  'btn start, Вернуться к воротам',
  'end',
  ':buy',
  'coins=coins-1',
  'inv+ яблоко',
  'pln Вы купили яблоко, у вас их #inv_яблоко$.',
  'goto markte',
];
const uri = 'untitled:gate.qst';

// Colours of a light theme, by the first scope that matches.
const colours = [
  ['entity.name.function', '#795e26', 'bold'],
  ['keyword.control', '#af00db'],
  ['keyword.other', '#0000ff'],
  ['keyword.operator', '#a0522d'],
  ['punctuation.definition.label', '#795e26', 'bold'],
  ['punctuation.section.group', '#b5200d'],
  ['storage.modifier', '#b5200d'],
  ['variable', '#001080'],
  ['string', '#a31515'],
  ['constant.numeric', '#098658'],
];
function style(scopes) {
  for (let i = scopes.length - 1; i >= 0; i--) {
    const hit = colours.find(([prefix]) => scopes[i].startsWith(prefix));
    if (hit) return `color:${hit[1]};${hit[2] ? 'font-weight:bold;' : ''}`;
  }
  return '';
}
const escape = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

const client = new Client();
await client.request('initialize', { capabilities: {} });
client.notify('textDocument/didOpen', { textDocument: { uri, languageId: 'beresta', version: 1, text: lines.join('\n') + '\n' } });
const diagnostics = (await client.diagnostics(uri)).params.diagnostics;
const symbols = (await client.request('textDocument/documentSymbol', { textDocument: { uri } })).result;
await client.request('shutdown');
client.notify('exit');
await client.exited;

const grammar = await loadGrammar();
const rows = tokenizeAll(grammar, lines).map((tokens, n) => {
  let column = 0;
  const marks = diagnostics.filter((d) => d.range.start.line === n);
  const html = tokens.map(([text, scopes]) => {
    const from = column;
    column += text.length;
    const wavy = marks.find((d) => d.range.start.character < column && d.range.end.character > from);
    const colour = wavy ? (wavy.severity === 1 ? '#e51400' : '#bf8803') : '';
    return `<span style="${style(scopes)}${wavy ? `text-decoration:underline wavy ${colour};text-underline-offset:3px;` : ''}">${escape(text)}</span>`;
  }).join('');
  const note = marks.filter((d) => d === diagnostics.at(-1)).map((d) => `<div class="hover">${d.severity === 1 ? 'error' : 'warning'}: ${escape(d.message)} <i>beresta</i></div>`).join('');
  return `<div class="row"><span class="no">${n + 1}</span><span class="code">${html}</span>${note}</div>`;
}).join('\n');
const outline = symbols.map((s) => `<div class="sym">ƒ ${escape(s.name)} <span>${escape(s.detail)}</span></div>`).join('');
const problems = diagnostics.map((d) => `<div>${d.severity === 1 ? '⛔' : '⚠️'} ${escape(d.message)} <span>[${d.range.start.line + 1}, ${d.range.start.character + 1}]</span></div>`).join('');

const page = `<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { margin: 0; font: 13px 'DejaVu Sans', sans-serif; background: #f3f3f3; }
.window { display: grid; grid-template-columns: 190px 1fr; grid-template-rows: 28px 1fr 96px; height: 100vh; }
.tab { grid-column: 2; background: #fff; border-bottom: 1px solid #ddd; padding: 6px 14px; color: #333; }
.side { grid-row: 1 / 4; background: #f8f8f8; border-right: 1px solid #ddd; padding: 8px 0; }
.side h3 { font-size: 11px; margin: 4px 12px 8px; color: #666; letter-spacing: .05em; }
.sym { padding: 3px 14px; color: #795e26; } .sym span { color: #999; font-size: 11px; }
.editor { background: #fff; font: 14px/21px 'DejaVu Sans Mono', monospace; padding-top: 6px; position: relative; }
.row { position: relative; white-space: pre; }
.no { display: inline-block; width: 40px; padding-right: 14px; text-align: right; color: #aaa; }
.hover { position: absolute; left: 200px; top: 24px; z-index: 2; font: 13px 'DejaVu Sans', sans-serif; background: #f8f8f8; border: 1px solid #c8c8c8; box-shadow: 0 2px 8px rgba(0,0,0,.15); padding: 6px 10px; white-space: normal; width: 430px; }
.hover i { color: #888; }
.problems { grid-column: 2; background: #fff; border-top: 1px solid #ddd; padding: 6px 14px; line-height: 20px; }
.problems b { font-size: 11px; letter-spacing: .05em; color: #555; } .problems span { color: #999; }
</style></head><body><div class="window">
<div class="side"><h3>OUTLINE</h3>${outline}</div>
<div class="tab">gate.qst</div>
<div class="editor">${rows}</div>
<div class="problems"><b>PROBLEMS</b>${problems}</div>
</div></body></html>`;

const dir = mkdtempSync(path.join(os.tmpdir(), 'beresta-editor-'));
try {
  writeFileSync(path.join(dir, 'editor.html'), page);
  execFileSync('chromium', [
    '--headless', '--no-sandbox', '--disable-gpu', '--hide-scrollbars', `--user-data-dir=${dir}/profile`,
    '--window-size=1000,520', `--screenshot=${out}`, `file://${dir}/editor.html`,
  ], { stdio: 'ignore' });
} finally {
  rmSync(dir, { recursive: true, force: true });
}
console.log(`wrote ${out}`);
