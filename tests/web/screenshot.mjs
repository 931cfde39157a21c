// Screenshots of the page at a desktop and a phone width, light and dark:
// the demo after a few choices, with the inventory holding an item, the
// input box, and the page reloaded, continuing the game from its autosave. Writes PNGs into the folder given (build-web/screenshots).
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { launch, openPage, serve, settle } from './browser.mjs';

const out = path.resolve(process.argv[2] || 'build-web/screenshots');
mkdirSync(out, { recursive: true });
const sizes = [
  { name: 'desktop', viewport: { width: 1280, height: 800 } },
  { name: 'phone', viewport: { width: 390, height: 844 } },
];

const server = await serve();
const browser = await launch();
try {
  for (const { name, viewport } of sizes) {
    for (const scheme of ['light', 'dark']) {
      const { page, context } = await openPage(browser, `${server.url}?quest=demo.qst`, viewport);
      await page.emulateMedia({ colorScheme: scheme });
      await page.waitForSelector('#story a.choice');
      await settle(page);
      // The market, a purchase: an item in the inventory.
      for (const key of ['2', '1']) {
        await page.keyboard.press(key);
        await settle(page);
      }
      const file = path.join(out, `${name}-${scheme}.png`);
      await page.screenshot({ path: file });
      console.log(`Wrote ${file}`);
      if (scheme === 'light') {
        await page.keyboard.press('2');
        await settle(page);
        await page.keyboard.press('1');
        await page.locator('#input-dialog').waitFor({ state: 'visible' });
        await page.fill('#input-field', 'Вася');
        const box = path.join(out, `${name}-input.png`);
        await page.screenshot({ path: box });
        console.log(`Wrote ${box}`);
        await page.keyboard.press('Enter');
        await settle(page);
        await page.evaluate(() => globalThis.beresta.saves.written());
        await page.reload();
        await page.waitForSelector('#story a.choice');
        await settle(page);
        const continued = path.join(out, `${name}-continued.png`);
        await page.screenshot({ path: continued });
        console.log(`Wrote ${continued}`);
      }
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
