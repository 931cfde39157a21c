// Linked after the module's glue (--post-js), inside its factory, before the
// WebAssembly is instantiated: two cheaper ways through the glue for the
// calls that the exception trampolines make several times in each line a
// loop runs. What they call and what they catch stay the same. Glue made
// otherwise (another Emscripten) is left as it is.
if (typeof asmLibraryArg === 'object' && typeof Asyncify === 'object' &&
    typeof Asyncify.instrumentWasmExports === 'function' && typeof stackSave === 'function' &&
    typeof stackRestore === 'function' && typeof _setThrew === 'function') {
  // A call that may throw, made from WebAssembly code that must clean up
  // after it, goes out to an invoke_ function of the glue, which calls the
  // function by its table index through an export (dynCall_) and catches
  // what it throws. The function is called from the table at once instead.
  // Signatures with a 64-bit integer are left alone: the export splits it
  // for JavaScript, the table's function would not.
  const functions = [];
  const tableFunction = (index) => functions[index] || (functions[index] = wasmTable.get(index));
  const caught = (sp, e) => {
    stackRestore(sp);
    // Only the C++ exceptions, which are numbers, are caught.
    if (e !== e + 0) throw e;
    _setThrew(1, 0);
  };
  // One function for each count of arguments, as the glue's own: a call
  // with a rest parameter costs more than the rest of the trampoline.
  const directInvoke = (count) => {
    switch (count) {
      case 0: return function (i) { const sp = stackSave(); try { return tableFunction(i)(); } catch (e) { caught(sp, e); } };
      case 1: return function (i, a) { const sp = stackSave(); try { return tableFunction(i)(a); } catch (e) { caught(sp, e); } };
      case 2: return function (i, a, b) { const sp = stackSave(); try { return tableFunction(i)(a, b); } catch (e) { caught(sp, e); } };
      case 3: return function (i, a, b, c) { const sp = stackSave(); try { return tableFunction(i)(a, b, c); } catch (e) { caught(sp, e); } };
      case 4: return function (i, a, b, c, d) { const sp = stackSave(); try { return tableFunction(i)(a, b, c, d); } catch (e) { caught(sp, e); } };
      case 5: return function (i, a, b, c, d, f) { const sp = stackSave(); try { return tableFunction(i)(a, b, c, d, f); } catch (e) { caught(sp, e); } };
      case 6: return function (i, a, b, c, d, f, g) { const sp = stackSave(); try { return tableFunction(i)(a, b, c, d, f, g); } catch (e) { caught(sp, e); } };
      case 7: return function (i, a, b, c, d, f, g, h) { const sp = stackSave(); try { return tableFunction(i)(a, b, c, d, f, g, h); } catch (e) { caught(sp, e); } };
      case 8: return function (i, a, b, c, d, f, g, h, k) { const sp = stackSave(); try { return tableFunction(i)(a, b, c, d, f, g, h, k); } catch (e) { caught(sp, e); } };
      default: return null;
    }
  };
  // The build moves the trampolines into the WebAssembly (wasm_invokes.mjs),
  // where a try's catch_all catches whatever is thrown; they ask here
  // whether it was a C++ exception, which the functions below throw. What
  // else is thrown (the browser's stack overflow, an abort) goes on.
  let cxxThrown = false;
  const throwing = ['___cxa_throw', '___cxa_rethrow', '___resumeException'];
  for (const key of Object.keys(asmLibraryArg)) {
    const invoke = asmLibraryArg[key];
    if (typeof invoke !== 'function') continue;
    // Known by the function's name where the glue's names are minified,
    // else by the import's (a build with assertions wraps the functions).
    const name = /^(invoke_|__)/.test(key) ? `${key.startsWith('_') ? '_' : ''}${key}` : invoke.name;
    if (throwing.includes(name)) {
      asmLibraryArg[key] = function () {
        cxxThrown = true;
        return invoke.apply(this, arguments);
      };
      continue;
    }
    // (The glue's minifier reads no optional chaining.)
    const match = /^invoke_([a-z]+)$/.exec(name);
    if (!match) continue;
    const direct = !match[1].includes('j') && directInvoke(match[1].length - 1);
    if (direct) {
      asmLibraryArg[key] = direct;
    } else {
      // The glue's own catch, left for these: what it caught is over when
      // it returns.
      asmLibraryArg[key] = function () {
        const result = invoke.apply(this, arguments);
        cxxThrown = false;
        return result;
      };
    }
  }
  asmLibraryArg.invoke_caught = () => {
    const thrown = cxxThrown;
    cxxThrown = false;
    return thrown ? 1 : 0;
  };

  // Asyncify wraps every export so that it knows which export a run
  // entered by, to unwind out of it and to enter it again. Only the first
  // export on the stack is such an entry: those called while a run goes on
  // (stackSave, stackRestore, setThrew) change nothing of it when they
  // unwind or rewind, which they do as plain returns and calls, and are
  // called at once.
  const instrumentWasmExports = Asyncify.instrumentWasmExports;
  Asyncify.instrumentWasmExports = (exports) => {
    const entries = instrumentWasmExports(exports);
    const calls = {};
    for (const name of Object.keys(entries)) {
      const original = exports[name];
      const entry = entries[name];
      calls[name] = typeof original !== 'function' ? entry
        : (...args) => {
          if (Asyncify.exportCallStack.length) return original(...args);
          // Nothing thrown before is in flight when a run starts.
          cxxThrown = false;
          return entry(...args);
        };
    }
    return calls;
  };
}
