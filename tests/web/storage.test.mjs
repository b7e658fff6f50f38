// The save's storage in the browser, in headless chromium: what it keeps when the browser
// clears it or never answers, and what the player is told.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { GamePage, desktop, phone, settledSave, sharedSite, storedSave } from './harness.mjs';

const NOW = '--now 2026-03-01T09:00:00';

const site = sharedSite();

describe('the save\'s storage', () => {
  test('asks the browser to keep it once the first save is in it', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, desktop);
      await settledSave(game);
      await game.waitFor(/^storage: persisted (yes|no)$/);
      await game.runSteps(60);
      assert.equal(game.linesMatching(/^storage: persisted /).length, 1);
    } finally {
      await context.close();
    }
  });

  test('cleared while the game runs: the next save writes the progress again and says so once', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const game = await GamePage.open(context, site.server.url, '--autoplay 5 --rounds 3 --seed 1 --log console', desktop);
      await settledSave(game);
      assert.notEqual(await storedSave(game.page), null);
      const cdp = await game.page.createCDPSession();
      await cdp.send('Storage.clearDataForOrigin', { origin: new URL(site.server.url).origin, storageTypes: 'indexeddb' });
      assert.equal(await storedSave(game.page), null, 'the storage was not cleared');
      const from = game.lines.length;
      // Two rounds' results: the first save after the clearing notices it, the later ones
      // find the storage as it should be.
      while (game.events(/^end /, from).length < 2) await game.waitFor(/^\d+ end (win|lose) \d$/, game.lines.length);
      await game.waitFor(/^\d+ save \/save\/duv_data\.bin$/, game.lines.length);
      const kept = await settledSave(game, { written: false });
      assert.deepEqual(await storedSave(game.page), kept, 'the storage does not hold the progress');
      assert.deepEqual(game.events(/^message /, from), ['message 提示: 浏览器的存储被清除了，游戏进度已重新保存。']);
      await game.shot('storage-cleared-message.png');
      assert.deepEqual(game.events(/^save-failed /, from), []);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('one that never answers is unavailable after five seconds: said once, the game plays on', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      // Another page of the site holds the database at an older version and will not let
      // go of it: the game's opening waits for ever.
      const holder = await context.newPage();
      await holder.goto(site.server.url + 'nothing-here');
      await holder.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/save', 1);
        open.onsuccess = () => { window.heldOpen = open.result; resolve(); };
        open.onerror = () => reject(new Error(String(open.error)));
      }));
      const page = await context.newPage();
      await page.setViewport(phone);
      const game = new GamePage(page);
      await game.goto(site.server.url, `--seed 3 ${NOW} --log console`);
      await game.waitFor(/^storage: no answer in 5 s$/);
      await game.waitFor(/^storage: unavailable$/);
      await game.waitFor(/^page: first frame after \d+ ms$/);
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(120);
      assert.deepEqual(game.events(/^message /), [
        'message 提示: 这个浏览器不能保存游戏进度（可能是无痕浏览或存储空间不足），本页不会保存进度。',
      ]);
      assert.deepEqual(game.events(/^save \//), []);
      await game.shot('storage-unavailable-message.png');
      // The storage's late answer, once the holder lets go, changes nothing.
      await holder.evaluate(() => window.heldOpen.close());
      await game.runSteps(60);
      assert.equal(await page.evaluate(() => Module.stageStorage.claim()), 2);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });
});
