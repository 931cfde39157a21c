// Shared by the node tests: the web module built for node, a player on it
// with scripted answers, and beresta-cli --json on the same actions.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Player } from '../../web/js/player.js';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(import.meta.url);

// A folder of the test's own in the system's temporary folder, removed when
// the test's process ends, whether its tests passed or not (each test file
// runs in a process of its own).
const scratch = [];
process.on('exit', () => {
  for (const dir of scratch) rmSync(dir, { recursive: true, force: true });
});
export function scratchDir(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  scratch.push(dir);
  return dir;
}

// The web module built for node, or the build BERESTA_WEB_MODULE names
// (tools/web.sh test also plays the tests on the one with Emscripten's
// assertions).
export function moduleFactory() {
  const file = process.env.BERESTA_WEB_MODULE ? path.resolve(process.env.BERESTA_WEB_MODULE)
    : path.join(root, 'build-web/beresta-node.js');
  if (!existsSync(file)) throw new Error(`${file} is missing: build it with tools/web.sh`);
  return require(file);
}

export function cliPath() {
  const file = process.env.BERESTA_CLI || path.join(root, 'build/beresta-cli');
  if (!existsSync(file)) throw new Error(`${file} is missing: build it with tools/build.sh`);
  return file;
}

// A player whose input box takes the answers in order (then is cancelled),
// whose error box records its texts, and whose yields run onYield first;
// `ui` adds to or replaces the page's side.
export async function makePlayer({ answers = [], onYield = null, ui = {} } = {}) {
  const seen = { errors: [], asked: 0, yields: 0 };
  const queue = [...answers];
  const player = new Player(moduleFactory(), {
    ask: async () => {
      seen.asked++;
      return queue.length ? queue.shift() : null;
    },
    error: async (text) => {
      seen.errors.push(text);
    },
    yieldToBrowser: async () => {
      seen.yields++;
      if (onYield) onYield(player, seen);
      await new Promise((resolve) => setImmediate(resolve));
    },
    changed() {},
    ...ui,
  });
  await player.start();
  return { player, seen };
}

// Runs beresta-cli's actions (--choose N, --choose load, --answer TEXT) on
// the page's player.
export async function playActions(bytes, name, args) {
  const answers = [];
  const actions = [];
  const encodings = { auto: 0, 'utf-8': 1, cp1251: 2 };
  let encoding = 0;
  for (let i = 0; i < args.length; i += 2) {
    if (args[i] === '--answer') answers.push(args[i + 1]);
    else if (args[i] === '--choose') actions.push(args[i + 1]);
    else if (args[i] === '--encoding') encoding = encodings[args[i + 1]];
    else throw new Error(`unknown option ${args[i]}`);
  }
  const { player, seen } = await makePlayer({ answers });
  player.module._web_set_encoding(encoding);
  player.open(bytes, name);
  await player.idle();
  for (const action of actions) {
    if (action === 'load') player.pressLoad();
    else if (!player.choose(Number(action))) throw new Error(`link ${action} cannot be followed`);
    await player.idle();
  }
  return { player, seen };
}

export function cliState(questFile, args) {
  let out;
  try {
    out = execFileSync(cliPath(), ['--json', ...args, questFile], {
      stdio: ['ignore', 'pipe', 'ignore'],
      maxBuffer: 64 << 20,
    });
  } catch (failure) {
    if (failure.status !== 1) throw failure; // 1: errors were reported
    out = failure.stdout;
  }
  return JSON.parse(out.toString('utf8'));
}

// What the page shows, in the shape of beresta-cli --json.
export function pageState(player, seen) {
  return {
    story: player.story.text,
    bold: player.story.boldRanges(),
    selection: player.story.selection,
    links: player.story.links.map(({ target, start, length }) => ({ target, start, length })),
    log: player.log,
    inventory: player.inventory,
    errors: seen.errors,
  };
}
