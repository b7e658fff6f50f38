// The web version in headless chromium: the page's own automation (the game's flags in
// the address, its log in the console) and real touch, mouse and page events.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { GamePage, desktop, phone, settledSave, sharedSite, startServer } from './harness.mjs';
import { playRoundByTouch } from './touch_round.mjs';

const NOW = '--now 2026-03-01T09:00:00';

const site = sharedSite();

// Every test has a browser profile of its own: its own storage, its own tab lock.
async function freshContext() {
  return site.chromium.browser.createBrowserContext();
}

describe('the page', () => {
  test('draws the game sharp, in its shape, on a phone held sideways', async () => {
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, phone);
      await game.waitFor(/^page: first frame after \d+ ms$/);
      await game.waitFor(/^\d+ scene menu$/);
      await game.waitFor(/^\d+ sound meiri\.ogg$/); // the day's reward shows
      await game.runSteps(30);
      const canvas = await game.page.evaluate(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        return { cssW: r.width, cssH: r.height, left: r.left, top: r.top, w: c.width, h: c.height,
          scrolls: document.documentElement.scrollWidth > innerWidth || document.documentElement.scrollHeight > innerHeight };
      });
      // The whole screen (19.5:9 is within the game's shapes); drawn at its own density.
      assert.ok(Math.abs(canvas.cssH - phone.height) <= 1, `canvas height ${canvas.cssH}`);
      assert.ok(Math.abs(canvas.cssW - phone.width) <= 1, `canvas width ${canvas.cssW}`);
      assert.ok(Math.abs(canvas.left) <= 1);
      assert.equal(canvas.w, Math.round(canvas.cssW * phone.deviceScaleFactor));
      assert.equal(canvas.h, Math.round(canvas.cssH * phone.deviceScaleFactor));
      assert.equal(canvas.scrolls, false);
      const stats = await game.pictureStats(await game.shot('phone-daily-reward.png'));
      assert.ok(stats.colours > 150, `only ${stats.colours} colours: a blank or flat frame`);
      assert.ok(stats.share > 0.6, `only ${Math.round(stats.share * 100)} % of the page is drawn`);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('asks to turn a phone held upright', async () => {
    const context = await freshContext();
    try {
      const upright = { ...phone, width: phone.height, height: phone.width };
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW}`, upright);
      await game.waitFor(/^page: first frame/);
      const shown = await game.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
      assert.equal(shown, 'flex');
      await game.shot('phone-upright.png');
      await game.page.setViewport(phone);
      const sideways = await game.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
      assert.equal(sideways, 'none');
    } finally {
      await context.close();
    }
  });
  test('says clearly what the browser lacks instead of starting', async () => {
    const lacks = [
      { what: 'WebAssembly', hide: () => { delete window.WebAssembly; }, says: /不支持 WebAssembly/ },
      {
        what: 'WebGL',
        hide: () => {
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
          };
        },
        says: /没有打开 WebGL/,
      },
    ];
    for (const lack of lacks) {
      const context = await freshContext();
      try {
        const page = await context.newPage();
        await page.evaluateOnNewDocument(lack.hide);
        const game = new GamePage(page);
        await game.goto(site.server.url, '--log console');
        await game.waitFor(/^page: cannot run: /);
        const shown = await page.evaluate(() => ({
          failure: !document.getElementById('failure').classList.contains('hidden'),
          text: document.getElementById('failure-text').textContent,
          started: typeof Module !== 'undefined',
        }));
        assert.equal(shown.failure, true, lack.what);
        assert.match(shown.text, lack.says, lack.what);
        assert.equal(shown.started, false, `${lack.what}: the game was started anyway`);
      } finally {
        await context.close();
      }
    }
  });
});

describe('input', () => {
  test('a finger drag scrolls the picture, a mouse drag too, and a tap taps', async () => {
    const context = await freshContext();
    try {
      // A gold round: no targets, so no tutorial holds the picture still.
      const game = await GamePage.open(context, site.server.url, `--seed 5 ${NOW} --round 1 4 --log console`, phone);
      await game.waitFor(/^\d+ round 1 4 /);
      await game.runSteps(10);
      const from = game.lines.length;
      const start = await game.pagePoint(600, 240);
      const end = await game.pagePoint(300, 240);
      const touch = game.page.touchscreen;
      await touch.touchStart(start.x, start.y);
      for (let i = 1; i <= 6; ++i) {
        await touch.touchMove(start.x + ((end.x - start.x) * i) / 6, start.y);
        await game.frames(1);
      }
      await touch.touchEnd();
      const afterFinger = Number((await game.waitFor(/^\d+ scroll -?\d+$/, from)).split(' ')[2]);
      assert.ok(afterFinger < 0, `the finger dragged left, the picture is at ${afterFinger}`);

      const fromMouse = game.lines.length;
      await game.page.mouse.move(end.x, end.y);
      await game.page.mouse.down();
      for (let i = 1; i <= 6; ++i) {
        await game.page.mouse.move(end.x + ((start.x - end.x) * i) / 6, end.y);
        await game.frames(1);
      }
      await game.page.mouse.up();
      const afterMouse = Number((await game.waitFor(/^\d+ scroll -?\d+$/, fromMouse)).split(' ')[2]);
      assert.ok(afterMouse > afterFinger, `the mouse dragged right: ${afterFinger} → ${afterMouse}`);

      const pause = await game.pagePoint((await game.designWidth()) - 30, 24);
      const fromTap = game.lines.length;
      await touch.tap(pause.x, pause.y);
      await game.waitFor(/^\d+ screen pause$/, fromTap);
    } finally {
      await context.close();
    }
  });

  test('a round is played to its end by touch alone on a phone', async () => {
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 11 ${NOW} --round 1 2 --log console`, phone);
      const result = await playRoundByTouch(game);
      assert.ok(result.found > 0, 'no item was found by a tap');
      assert.match(result.end, /^end win [1-3]$/);
      await game.waitFor(/^\d+ screen result win [1-3]$/);
      await game.runSteps(90);
      await game.shot('phone-round-won.png');
    } finally {
      await context.close();
    }
  });
});

describe('the game in the browser', () => {
  test('plays three rounds by itself to their end', async () => {
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, site.server.url, '--autoplay 5 --rounds 3 --seed 1 --log console', phone);
      await game.waitFor(/^\d+ round /);
      const t0 = await game.page.evaluate(() => performance.now());
      const s0 = await game.steps();
      while (game.events(/^end /).length < 3) await game.waitFor(/^\d+ end (win|lose) \d$/, game.lines.length);
      const t1 = await game.page.evaluate(() => performance.now());
      const s1 = await game.steps();
      console.log(`# autoplay: ${s1 - s0} steps in ${((t1 - t0) / 1000).toFixed(1)} s: ${((1000 * (s1 - s0)) / (t1 - t0)).toFixed(1)} steps per second`);
      assert.equal(game.events(/^end /).length, 3);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('keeps the save over a reload: the reward is not given twice, the gold stays', async () => {
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, desktop);
      await game.waitFor(/^\d+ sound meiri\.ogg$/);
      const saved = await settledSave(game);
      assert.ok(saved.length > 0);
      await game.reload();
      await game.waitFor(/^storage: held$/);
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(90);
      assert.deepEqual(game.events(/^sound meiri\.ogg$/), [], 'the day\'s reward was given again');
      const again = await settledSave(game, { written: false });
      assert.deepEqual(again, saved, 'the save after the reload differs from the one before');
    } finally {
      await context.close();
    }
  });

  test('a second tab runs without saving and says so', async () => {
    const context = await freshContext();
    try {
      const first = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, desktop);
      await first.waitFor(/^storage: held$/);
      await first.waitFor(/^\d+ scene menu$/);
      const second = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, phone);
      await second.waitFor(/^storage: held-by-another-tab$/);
      // It asks for the lock without waiting for it: its first frame comes as quickly as
      // the first tab's would.
      const firstFrame = Number(/(\d+) ms$/.exec(await second.waitFor(/^page: first frame after \d+ ms$/))[1]);
      console.log(`# the second tab's first frame after ${firstFrame} ms`);
      assert.ok(firstFrame <= 1000, `the second tab's first frame came after ${firstFrame} ms`);
      await second.waitFor(/^\d+ message 提示: 游戏已在另一个页面中打开，本页不会保存进度。$/);
      await second.waitFor(/^\d+ scene menu$/);
      await second.runSteps(60);
      assert.deepEqual(second.events(/^save \//), [], 'the second tab wrote its save');
      const shown = await second.page.evaluate(() => ({
        visible: !document.getElementById('message').classList.contains('hidden'),
        text: document.getElementById('message-text').textContent,
      }));
      assert.equal(shown.visible, true);
      assert.equal(shown.text, '游戏已在另一个页面中打开，本页不会保存进度。');
      await second.shot('phone-second-tab-message.png');
      assert.deepEqual(first.linesMatching(/held-by-another-tab|不会保存/), []);
    } finally {
      await context.close();
    }
  });

  test('the main menu offers no exit: nothing for a tab to exit to', async () => {
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, phone);
      await game.waitFor(/^\d+ sound meiri\.ogg$/);
      await settledSave(game);
      await game.reload(); // the day's reward is taken: the menu alone
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(60);
      const exitButton = await game.pagePoint(145, 68.5); // where a desktop window has it
      await game.page.touchscreen.tap(exitButton.x, exitButton.y);
      await game.page.keyboard.press('Escape'); // the back key asks to exit on the desktop
      await game.runSteps(30);
      assert.deepEqual(game.events(/^screen exit$/), []);
      await game.shot('phone-main-menu.png');
      // The same taps reach the menu: its start button opens the chapters.
      const start = await game.pagePoint(396.5, 112);
      await game.page.touchscreen.tap(start.x, start.y);
      await game.waitFor(/^\d+ screen chapters$/);
    } finally {
      await context.close();
    }
  });

  test('a browser that cannot keep the save says so once and plays on', async () => {
    const context = await freshContext();
    try {
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
      });
      await page.setViewport(desktop);
      const game = new GamePage(page);
      await game.goto(site.server.url, `--seed 3 ${NOW} --log console`);
      await game.waitFor(/^storage: unavailable$/);
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(60);
      // Said once, by the game, in the page; the game runs without saving.
      assert.equal(game.linesMatching(/^page: message /).length, 1);
      assert.equal(game.events(/^message 提示: 这个浏览器不能保存游戏进度（可能是无痕浏览或存储空间不足），本页不会保存进度。$/).length, 1);
      assert.deepEqual(game.events(/^save \//), []);
      assert.equal(await page.evaluate(() => Module.stageStorage.writeBacks), 0);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a hidden page writes its save back and stops the clock, a shown one starts it again', async () => {
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW} --log console`, desktop);
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(10);
      const setHidden = (hidden) => game.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      const writtenBack = await game.page.evaluate(() => Module.stageStorage.writeBacks);
      await setHidden(true);
      await game.frames(2);
      const hiddenAt = await game.steps();
      // Hiding writes the save folder back to the browser's storage.
      await game.page.waitForFunction((n) => Module.stageStorage.writeBacks > n, { polling: 'raf', timeout: 120000 }, writtenBack);
      await game.frames(40);
      assert.equal(await game.steps(), hiddenAt, 'steps ran while the page was hidden');
      await setHidden(false);
      await game.frames(40);
      assert.ok((await game.steps()) > hiddenAt, 'no steps ran after the page was shown again');
    } finally {
      await context.close();
    }
  });

  test('starts without a network after one visit', async () => {
    const ownServer = await startServer();
    const context = await freshContext();
    try {
      const game = await GamePage.open(context, ownServer.url, `--seed 3 ${NOW} --log console`, desktop);
      await game.waitFor(/^page: first frame/);
      // Ready: installed, every file kept, and in charge of the next load.
      await game.page.evaluate(async () => { await navigator.serviceWorker.ready; });
      await ownServer.stop();
      await game.reload();
      await game.waitFor(/^page: first frame after \d+ ms$/);
      await game.waitFor(/^\d+ scene menu$/);
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
      await ownServer.stop();
    }
  });
});
