// The TextMate grammar, tokenized by VS Code's own engine: statement words,
// labels, jump targets, groups, strings and numbers get their scopes, and
// words that only look like statements do not.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { root } from './lsp_client.mjs';

import { loadGrammar, tokenize } from './textmate.mjs';

test('statement words, labels, targets and groups get their scopes', async () => {
  const grammar = await loadGrammar();
  const cases = [
    [':Тёмный лес', [[':', 'punctuation.definition.label.beresta'], ['Тёмный лес', 'entity.name.function.label.beresta']]],
    ['  :start', [[':', 'punctuation.definition.label.beresta'], ['start', 'entity.name.function.label.beresta']]],
    ['pln Привет, #имя$!', [
      ['pln', 'keyword.other.statement.beresta'],
      ['#', 'punctuation.section.group.begin.beresta'], ['имя', 'variable.other.beresta'], ['$', 'punctuation.section.group.end.beresta'],
    ]],
    ['btn hall, В зал', [['btn', 'keyword.control.jump.beresta'], ['hall', 'entity.name.function.target.beresta']]],
    ['goto Dark Forest & PLN x', [
      ['goto', 'keyword.control.jump.beresta'], ['Dark Forest', 'entity.name.function.target.beresta'],
      ['&', 'keyword.operator.separator.beresta'], ['PLN', 'keyword.other.statement.beresta'],
    ]],
    ['if gold>10 then goto shop else pln "нет & денег"', [
      ['if', 'keyword.control.conditional.beresta'], ['gold', 'variable.other.beresta'], ['>', 'keyword.operator.comparison.beresta'], ['10', 'constant.numeric.beresta'],
      ['then', 'keyword.control.conditional.beresta'], ['goto', 'keyword.control.jump.beresta'], ['shop', 'entity.name.function.target.beresta'],
      ['else', 'keyword.control.conditional.beresta'], ['pln', 'keyword.other.statement.beresta'],
      ['"', 'punctuation.definition.string.begin.beresta'], ['нет & денег', 'string.quoted.double.beresta'], ['"', 'punctuation.definition.string.end.beresta'],
    ]],
    ['inv+ 3, яблоко', [['inv', 'keyword.other.statement.beresta'], ['+', 'keyword.operator.inventory.beresta'], ['3', 'constant.numeric.beresta'], [',', 'punctuation.separator.beresta'], ['яблоко', 'variable.other.item.beresta']]],
    ['gold=gold+1', [['gold', 'variable.other.assignment.beresta'], ['=', 'keyword.operator.assignment.beresta'], ['1', 'constant.numeric.beresta']]],
    ['pln #%name$ and #a#b$$', [
      ['pln', 'keyword.other.statement.beresta'], ['#', 'punctuation.section.group.begin.beresta'], ['%', 'storage.modifier.text.beresta'],
      ['name', 'variable.other.beresta'], ['$', 'punctuation.section.group.end.beresta'],
      ['#', 'punctuation.section.group.begin.beresta'], ['a', 'variable.other.beresta'], ['#', 'punctuation.section.group.begin.beresta'],
      ['b', 'variable.other.beresta'], ['$', 'punctuation.section.group.end.beresta'], ['$', 'punctuation.section.group.end.beresta'],
    ]],
    // A tab leaves no blank: "pln<tab>Hi" is the word plnHi, no statement;
    // a statement word inside the text is text.
    ['pln\tHi', []],
    ['pln goto end', [['pln', 'keyword.other.statement.beresta']]],
    ['plnx', []],
    ['pln you and me = 3', [['pln', 'keyword.other.statement.beresta'], ['3', 'constant.numeric.beresta']]],
    ['if not a=1 and b<>"x" then end', [
      ['if', 'keyword.control.conditional.beresta'], ['not', 'keyword.operator.logical.beresta'], ['a', 'variable.other.beresta'],
      ['=', 'keyword.operator.comparison.beresta'], ['1', 'constant.numeric.beresta'], ['and', 'keyword.operator.logical.beresta'],
      ['b', 'variable.other.beresta'], ['<>', 'keyword.operator.comparison.beresta'],
      ['"', 'punctuation.definition.string.begin.beresta'], ['x', 'string.quoted.double.beresta'], ['"', 'punctuation.definition.string.end.beresta'],
      ['then', 'keyword.control.conditional.beresta'], ['end', 'keyword.other.statement.beresta'],
    ]],
    ['end', [['end', 'keyword.other.statement.beresta']]],
  ];
  const got = tokenize(grammar, cases.map(([line]) => line));
  cases.forEach(([line, expected], i) => assert.deepEqual(got[i], expected, line));
});

test('a quoted text or a group left open ends with its line', async () => {
  const grammar = await loadGrammar();
  const [open, next] = tokenize(grammar, ['pln "open #x', 'goto a']);
  assert.equal(open.at(-1)[1], 'string.quoted.double.beresta');
  assert.deepEqual(next, [['goto', 'keyword.control.jump.beresta'], ['a', 'entity.name.function.target.beresta']]);
  const [group, after] = tokenize(grammar, ['pln #x', 'end']);
  assert.equal(group.at(-1)[1], 'variable.other.beresta');
  assert.deepEqual(after, [['end', 'keyword.other.statement.beresta']]);
});

test('the VS Code extension carries the same grammar and names it', () => {
  const own = readFileSync(path.join(root, 'editors/beresta.tmLanguage.json'), 'utf8');
  const extension = path.join(root, 'editors/vscode');
  assert.equal(readFileSync(path.join(extension, 'syntaxes/beresta.tmLanguage.json'), 'utf8'), own, 'copy editors/beresta.tmLanguage.json to editors/vscode/syntaxes/');
  const manifest = JSON.parse(readFileSync(path.join(extension, 'package.json'), 'utf8'));
  const [language] = manifest.contributes.languages;
  const [grammar] = manifest.contributes.grammars;
  assert.deepEqual(language.extensions, ['.qst']);
  assert.equal(grammar.language, language.id);
  assert.equal(grammar.scopeName, JSON.parse(own).scopeName);
  assert.equal(path.normalize(grammar.path), path.normalize('./syntaxes/beresta.tmLanguage.json'));
  JSON.parse(readFileSync(path.join(extension, language.configuration), 'utf8'));
  assert.match(readFileSync(path.join(extension, manifest.main), 'utf8'), /args: \['lsp'\]/);
});
