// Moves the exception trampolines of a linked module into its WebAssembly
// (run by the build on each module it links):
//   node wasm_invokes.mjs WASM_DIS WASM_OPT MODULE.js [OPTIMIZE]
// The engine reports errors by C++ exceptions, which this Emscripten throws
// as JavaScript exceptions; a call that may throw, from code that must clean
// up after it, goes out to an invoke_ function of the glue, which calls the
// function back from the table and catches what it throws. Two crossings
// between WebAssembly and JavaScript for each such call are most of what a
// loop's line costs. Here each of those imports becomes a function of the
// module that makes the same call in a try whose catch_all does what the
// glue's catch did (restore the stack, note the throw by setThrew); the
// glue (export_calls.js) tells it whether what was caught is a C++
// exception, and anything else is thrown on, as before.
// This runs after Asyncify (which cannot instrument a try): the new
// functions hold nothing across the call, so a run that unwinds or rewinds
// through them passes as through the glue's. Signatures with a 64-bit
// integer are left to the glue (their import splits it in two).
// The WebAssembly is the file beside the script or, in a module built as one
// file, the data address inside it. Written to a temporary file and renamed,
// so that a stopped build leaves the old module whole.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [wasmDis, wasmOpt, script, optimize = ''] = process.argv.slice(2);
// Thrown, so that the temporary folder goes too; node then exits with 1.
const fail = (message) => {
  throw new Error(`wasm_invokes.mjs: ${script}: ${message}`);
};
const glue = readFileSync(script, 'utf8');

// The glue's names of the module's imports and exports (minified in a
// release build).
const importsMatch = /var asmLibraryArg\s*=\s*\{([^}]*)\}/.exec(glue);
if (!importsMatch) fail('no import table');
const importNames = new Map([...importsMatch[1].matchAll(/"([^"]+)":([\w$]+)/g)].map((m) => [m[1], m[2]]));
const exportOf = (name) => {
  const m = new RegExp(`${name.replace(/\$/g, '\\$')}=Module\\["${name}"\\]=Module\\["asm"\\]\\["([^"]+)"\\]`)
    .exec(glue) || new RegExp(`${name}=Module\\["${name}"\\]=function\\(\\)\\{return\\(${name}=Module\\["${name}"\\]=Module\\["asm"\\]\\["([^"]+)"\\]`).exec(glue);
  if (m) return m[1];
  // A build with assertions keeps the names.
  const wrapped = new RegExp(`${name}=Module\\["${name}"\\]=createExportWrapper\\("([^"]+)"\\)`).exec(glue);
  if (!wrapped) fail(`no export ${name}`);
  return wrapped[1];
};
const exports = { stackSave: exportOf('stackSave'), stackRestore: exportOf('stackRestore'),
  setThrew: exportOf('_setThrew') };

const dataPrefix = 'data:application/octet-stream;base64,';
const dataMatch = new RegExp(`"${dataPrefix}([A-Za-z0-9+/=]+)"`).exec(glue);
const wasmPath = script.replace(/\.js$/, '.wasm');
const binary = dataMatch ? Buffer.from(dataMatch[1], 'base64') : readFileSync(wasmPath);

const work = mkdtempSync(path.join(os.tmpdir(), 'beresta-invokes-'));
try {
  const input = path.join(work, 'in.wasm');
  const text = path.join(work, 'in.wat');
  const output = path.join(work, 'out.wasm');
  writeFileSync(input, binary);
  execFileSync(wasmDis, [input, '-o', text]);
  const wat = readFileSync(text, 'utf8');

  const funcOfExport = (field) => {
    const m = new RegExp(`^ \\(export "${field.replace(/\$/g, '\\$')}" \\(func (\\$\\S+)\\)\\)$`, 'm').exec(wat);
    if (!m) fail(`no function exported as ${field}`);
    return m[1];
  };
  const stackSave = funcOfExport(exports.stackSave);
  const stackRestore = funcOfExport(exports.stackRestore);
  const setThrew = funcOfExport(exports.setThrew);
  const tables = [...wat.matchAll(/^ \(table (\$\S+) /gm)];
  if (tables.length !== 1) fail('not one table');
  const table = tables[0][1];

  const caughtImport = 'invoke_caught';
  if (wat.includes(`"${caughtImport}"`)) fail('already rewritten');
  let moved = 0;
  let importModule = '';
  const definitions = [];
  let result = wat.replace(/^ \(import "([^"]+)" "([^"]+)" \(func (\$\S+)((?: \(param [^)]*\))?)((?: \(result [^)]*\))?)\)\)\n/gm,
    (line, module, field, name, paramsText, resultText) => {
      const glueName = importNames.get(field);
      const signature = glueName && /^invoke_([a-z]+)$/.exec(glueName);
      if (!signature || signature[1].includes('j')) return line;
      const params = paramsText ? paramsText.trim().replace(/^\(param |\)$/g, '').split(' ') : [];
      const result = resultText ? resultText.trim().replace(/^\(result |\)$/g, '') : '';
      if (params[0] !== 'i32') fail(`${glueName}: no table index`);
      const args = params.slice(1).map((_, i) => `(local.get ${i + 1})`).join(' ');
      const callType = `${params.length > 1 ? ` (param ${params.slice(1).join(' ')})` : ''}${result ? ` (result ${result})` : ''}`;
      const sp = params.length;
      moved += 1;
      importModule = module;
      definitions.push(
        ` (func ${name}${params.map((p) => ` (param ${p})`).join('')}${result ? ` (result ${result})` : ''}\n` +
        `  (local i32)\n` +
        `  (local.set ${sp} (call ${stackSave}))\n` +
        `  (try $call${result ? ` (result ${result})` : ''}\n` +
        `   (do (call_indirect ${table}${callType} ${args} (local.get 0)))\n` +
        `   (catch_all\n` +
        `    (call ${stackRestore} (local.get ${sp}))\n` +
        `    (if (i32.eqz (call $invoke_caught)) (then (rethrow $call)))\n` +
        `    (call ${setThrew} (i32.const 1) (i32.const 0))\n` +
        (result ? `    (${result}.const 0)\n` : '') +
        `   )))\n`);
      return '';
    });
  if (moved === 0) fail('no exception trampolines');
  // Imports stand before the module's own functions.
  const firstImport = result.search(/^ \(import /m);
  result = result.slice(0, firstImport) +
    ` (import "${importModule}" "${caughtImport}" (func $invoke_caught (result i32)))\n` + result.slice(firstImport);
  const end = result.lastIndexOf(')');
  result = result.slice(0, end) + definitions.join('') + result.slice(end);
  writeFileSync(text, result);
  // Optimised again (OPTIMIZE, say -O2), the new functions save and restore
  // the stack in place.
  execFileSync(wasmOpt, [text, '--enable-exception-handling', '--enable-mutable-globals',
    ...optimize.split(' ').filter(Boolean), '-o', output], { stdio: ['ignore', 'ignore', 'inherit'] });
  const rewritten = readFileSync(output);
  const target = dataMatch ? script : wasmPath;
  const temporary = path.join(path.dirname(target), `.${path.basename(target)}.tmp`);
  writeFileSync(temporary, dataMatch
    ? glue.replace(dataMatch[0], () => `"${dataPrefix}${rewritten.toString('base64')}"`) : rewritten);
  renameSync(temporary, target);
  console.log(`wasm_invokes.mjs: ${path.basename(target)}: ${moved} trampolines moved into the module`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
