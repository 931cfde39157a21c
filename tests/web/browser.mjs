// A static server for build-web/ on 127.0.0.1 and the system's Chromium
// driven by playwright-core, for the browser tests and the screenshots.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { after, before } from 'node:test';

import { chromium } from 'playwright-core';

import { root } from './support.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.qst': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the folder on a free port; resolves with { url, close }.
export function serve(dir = path.join(root, 'build-web')) {
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    let file = path.join(dir, pathname);
    if (!file.startsWith(dir)) file = dir;
    if (existsSync(file) && statSync(file).isDirectory()) file = path.join(file, 'index.html');
    if (!existsSync(file)) {
      response.writeHead(404, { 'content-type': 'text/plain' });
      response.end('Not found');
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

// Chromium from the setting BERESTA_CHROMIUM, else from PATH.
export function chromiumPath() {
  if (process.env.BERESTA_CHROMIUM) return process.env.BERESTA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this one
    }
  }
  throw new Error('No Chromium found: install it (tools/setup.sh --web) or set BERESTA_CHROMIUM');
}

// The sandbox is off only for root, for whom Chromium refuses it; each
// launch has a fresh profile of its own. The network flags keep Chromium
// from reaching out at start on a machine with a closed network.
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Opens the page and waits until the player has started; the browser's
// language is English unless told, whatever the machine's.
export async function openPage(browser, url, viewport = { width: 1280, height: 800 }, locale = 'en-US') {
  const context = await browser.newContext({ viewport, locale });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => globalThis.beresta?.player?.module);
  return { page, context, problems };
}

// Waits until no file is being read and no action is queued or running.
export async function settle(page) {
  await page.waitForFunction(() => globalThis.beresta.settled);
}

// A test file's server and browser: started before its first test, closed
// after its last. The fields are there once the file's tests run.
export function sharedBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}
