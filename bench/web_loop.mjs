// Times one event of the web player (the opening load of a quest) under node
// or in headless Chromium, in milliseconds, measured inside the page from
// the load's start to its end; the module's compilation is left out.
//   node bench/web_loop.mjs node QUEST [ROUNDS]
//   node bench/web_loop.mjs chromium QUEST [ROUNDS]
// Prints one line per round. Uses build-web/ (tools/web.sh), or the module
// BERESTA_WEB_MODULE (node) and the page's folder BERESTA_WEB_SITE
// (Chromium) of another build, and, for Chromium, the browser tests'
// playwright-core (tests/web/node_modules).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const [where, quest, roundsText = '1'] = process.argv.slice(2);
const rounds = Number(roundsText);
const bytes = readFileSync(quest);
const name = path.basename(quest);

async function underNode() {
  const require = createRequire(import.meta.url);
  const factory = require(process.env.BERESTA_WEB_MODULE || path.join(root, 'build-web/beresta-node.js'));
  const { Player } = await import(path.join(root, 'web/js/player.js'));
  for (let r = 0; r < rounds; ++r) {
    const player = new Player(factory, {
      ask: async () => null,
      error: async (text) => console.error(text),
      yieldToBrowser: () => new Promise((resolve) => setImmediate(resolve)),
      changed() {},
      // As the page with its log pane folded.
      logShown: () => false,
    });
    await player.start();
    const start = performance.now();
    player.open(bytes, name);
    await player.idle();
    console.log((performance.now() - start).toFixed(1));
  }
}

async function inChromium() {
  const { pathToFileURL } = await import('node:url');
  const browserModule = await import(pathToFileURL(path.join(root, 'tests/web/browser.mjs')));
  const server = await browserModule.serve(process.env.BERESTA_WEB_SITE || path.join(root, 'build-web'));
  const browser = await browserModule.launch();
  try {
    for (let r = 0; r < rounds; ++r) {
      const { page, context } = await browserModule.openPage(browser, server.url);
      const ms = await page.evaluate(async (data) => {
        const player = globalThis.beresta.player;
        const start = performance.now();
        player.open(Uint8Array.from(data), 'loop.qst');
        await player.idle();
        return performance.now() - start;
      }, [...bytes]);
      console.log(ms.toFixed(1));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
}

if (where === 'node') await underNode();
else if (where === 'chromium') await inChromium();
else {
  console.error('usage: node bench/web_loop.mjs node|chromium QUEST [ROUNDS]');
  process.exit(2);
}
