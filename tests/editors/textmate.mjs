// VS Code's TextMate engine on the quest grammar, for the grammar's tests
// and the editor screenshot.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const oniguruma = require('vscode-oniguruma');
const textmate = require('vscode-textmate');

export async function loadGrammar() {
  const wasm = readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registry = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
      createOnigString: (s) => new oniguruma.OnigString(s),
    }),
    loadGrammar: async (scopeName) =>
      scopeName === 'source.beresta'
        ? textmate.parseRawGrammar(readFileSync(path.join(root, 'editors/beresta.tmLanguage.json'), 'utf8'), 'beresta.tmLanguage.json')
        : null,
  });
  return registry.loadGrammar('source.beresta');
}

// Each line's tokens as [text, innermost scope] without the plain ones.
export function tokenize(grammar, lines) {
  let stack = textmate.INITIAL;
  return lines.map((line) => {
    const r = grammar.tokenizeLine(line, stack);
    stack = r.ruleStack;
    return r.tokens
      .map((t) => [line.slice(t.startIndex, t.endIndex), t.scopes[t.scopes.length - 1]])
      .filter(([text, scope]) => scope !== 'source.beresta' && text.trim() !== '');
  });
}

// Each line's tokens as [text, all scopes], the plain ones included.
export function tokenizeAll(grammar, lines) {
  let stack = textmate.INITIAL;
  return lines.map((line) => {
    const r = grammar.tokenizeLine(line, stack);
    stack = r.ruleStack;
    return r.tokens.map((t) => [line.slice(t.startIndex, t.endIndex), t.scopes]);
  });
}
