// Finishes the web build in its folder (run by the build after the module
// and the page's files are there):
//   sw.js          the service worker, with the list of the build's files and
//                  a build id made of the version and their hash
//   beresta.html   the page in one file: the module with its WebAssembly
//                  inside (beresta-single.js), the style, the page's scripts
//                  and the quests it offers inlined, so that it plays when
//                  opened from disk, where a browser loads no other file
// Usage: node make_page.mjs BUILD_DIR SERVICE_WORKER_TEMPLATE VERSION
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [dir, template, version] = process.argv.slice(2);
const read = (name) => readFileSync(path.join(dir, name));

// Written beside the target, then renamed over it: a build stopped halfway
// leaves the old file whole.
function writeAtomically(name, text) {
  const temporary = path.join(dir, `.${name}.tmp`);
  writeFileSync(temporary, text);
  renameSync(temporary, path.join(dir, name));
}

// The page's scripts, each module before those that import it.
const modules = ['story_model.js', 'story_view.js', 'strings.js', 'quest_address.js', 'player.js', 'saves.js',
  'page.js'];
const listed = readdirSync(path.join(dir, 'js')).filter((f) => f.endsWith('.js')).sort();
const missing = listed.filter((f) => !modules.includes(f));
if (missing.length) throw new Error(`make_page.mjs: place ${missing.join(', ')} in its module order`);

// The quests the page offers: the demo and the examples it lists.
const quests = ['demo.qst', ...readdirSync(path.join(dir, 'examples')).filter((f) => f.endsWith('.qst'))
  .sort().map((f) => `examples/${f}`)];
const served = ['./', 'index.html', 'player.css', 'beresta.js', 'beresta.wasm', ...quests,
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png',
  ...modules.map((m) => `js/${m}`)];
const hash = createHash('sha256');
for (const file of served.slice(1)) hash.update(file).update(read(file));
const build = `${version}-${hash.digest('hex').slice(0, 12)}`;
writeAtomically('sw.js', readFileSync(template, 'utf8')
  .replace("'@BUILD@'", () => JSON.stringify(build))
  .replace("'@FILES@'", () => JSON.stringify(served)));

// The modules joined into one: their imports dropped, their exports made
// plain declarations of the one scope, which must then not clash.
const declared = new Map();
const bundle = modules.map((name) => {
  const source = read(`js/${name}`).toString('utf8');
  for (const [, word] of source.matchAll(/^(?:export )?(?:async )?(?:const|let|function\*?|class) ([\w$]+)/gm)) {
    if (declared.has(word)) {
      throw new Error(`make_page.mjs: ${word} is declared in ${declared.get(word)} and ${name}`);
    }
    declared.set(word, name);
  }
  const body = source.replace(/^import [^;]*;\n/gm, '').replace(/^export /gm, '');
  if (/^\s*(import|export)\b/m.test(body)) throw new Error(`make_page.mjs: ${name} has an import or export left`);
  return `// ${name}\n${body}`;
}).join('\n');

// Inline text may hold no end tag of its element.
const inline = (text, tag) => text.replace(new RegExp(`</${tag}`, 'gi'), `<\\/${tag}`);
const inlineQuests = Object.fromEntries(quests.map((q) => [q, read(q).toString('base64')]));
let page = read('index.html').toString('utf8');
const replaceOnce = (pattern, text) => {
  if (!pattern.test(page)) throw new Error(`make_page.mjs: index.html has no ${pattern}`);
  page = page.replace(pattern, () => text);
};
replaceOnce(/<link rel="manifest"[^>]*>\n/, '');
replaceOnce(/<link rel="icon" href="icon.svg"/,
  `<link rel="icon" href="data:image/svg+xml;base64,${read('icon.svg').toString('base64')}"`);
replaceOnce(/<link rel="stylesheet" href="player.css">/,
  `<style>\n${inline(read('player.css').toString('utf8'), 'style')}</style>`);
replaceOnce(/<script src="beresta.js"><\/script>/,
  `<script>\nglobalThis.berestaInline = { quests: ${JSON.stringify(inlineQuests)} };\n</script>\n` +
  `<script>\n${inline(read('beresta-single.js').toString('utf8'), 'script')}</script>`);
replaceOnce(/<script type="module" src="js\/page.js"><\/script>/,
  `<script type="module">\n${inline(bundle, 'script')}</script>`);
writeAtomically('beresta.html', page);
