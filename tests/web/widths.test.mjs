// The game on a phone's screen in headless chromium: the canvas filled from edge to edge
// at 19.5:9, the round, the pause layer and the result drawn in the wide shape, a phone
// held upright stops the clock until it is turned, the first tap asks for full screen
// once, and the page's own buttons are large enough for a fingertip.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { GamePage, desktop, phone, sharedSite } from './harness.mjs';

const NOW = '--now 2026-03-01T09:00:00';
const PAGE_COLOUR = [0x2b, 0x1a, 0x0e];
const site = sharedSite();

const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 12);

describe('the screen\'s shape', () => {
  test('a 19.5:9 phone is filled from edge to edge: menu, round, pause layer and result', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      // A gold round: it ends on its own after 15 seconds, its result follows.
      const game = await GamePage.open(context, site.server.url, `--seed 5 ${NOW} --log console`, phone);
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(60);
      const canvas = await game.page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height };
      });
      assert.deepEqual(canvas, { left: 0, top: 0, width: phone.width, height: phone.height });
      // 480 points high on 390 CSS pixels: the game is 1039 points wide there.
      assert.equal(await game.designWidth(), Math.round((480 * phone.width) / phone.height));
      const edges = [[0.004, 0.5], [0.996, 0.5], [0.004, 0.1], [0.996, 0.9]];
      await game.shot('widths-phone-reward.png');
      // The second launch of the day: the main menu itself.
      await game.reload();
      await game.waitFor(/^\d+ scene menu$/);
      await game.runSteps(60);
      const menu = await game.coloursAt(await game.shot('widths-phone-menu.png'), edges);
      for (const c of menu) {
        assert.ok(!near(c, PAGE_COLOUR) && !near(c, [0, 0, 0]), `a band at the screen's edge: ${c}`);
      }

      await game.goto(site.server.url, `--seed 5 ${NOW} --round 1 4 --log console`);
      await game.waitFor(/^\d+ round 1 4 /);
      await game.runSteps(120);
      const round = await game.coloursAt(await game.shot('widths-phone-round.png'), edges);
      for (const c of round) assert.ok(!near(c, [0, 0, 0]), `a band at the round's edge: ${c}`);
      const from = game.lines.length;
      const pause = await game.pagePoint((await game.designWidth()) - 30, 24);
      await game.page.touchscreen.tap(pause.x, pause.y);
      await game.waitFor(/^\d+ screen pause$/, from);
      await game.runSteps(40);
      await game.shot('widths-phone-pause.png');
      // Its first button (at 95, 420 of its 800-point layout, in the middle of the
      // screen) goes back to the round.
      const back = await game.pagePoint(((await game.designWidth()) - 800) / 2 + 95, 420);
      await game.page.touchscreen.tap(back.x, back.y);
      await game.waitFor(/^\d+ screen result /, from);
      await game.runSteps(120);
      await game.shot('widths-phone-result.png');
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a phone held upright stops the clock and the music; turned, the round goes on', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const upright = { ...phone, width: phone.height, height: phone.width };
      const game = await GamePage.open(context, site.server.url, `--seed 5 ${NOW} --round 1 4 --log console`, upright);
      await game.waitFor(/^page: asks to turn the phone$/);
      await game.frames(5);
      const stoppedAt = await game.steps();
      await game.frames(60);
      assert.equal(await game.steps(), stoppedAt, 'steps ran while the page asked to turn the phone');
      const from = game.lines.length;
      await game.page.setViewport(phone);
      await game.waitFor(/^page: held sideways$/, from);
      await game.frames(60);
      assert.ok((await game.steps()) > stoppedAt, 'no steps ran once the phone was turned');
      await game.waitFor(/^\d+ clock \d+$/, from);
      // Turned upright again in the round, it stops again.
      await game.page.setViewport(upright);
      await game.waitFor(/^page: asks to turn the phone$/, from);
      await game.frames(5);
      const againAt = await game.steps();
      await game.frames(60);
      assert.equal(await game.steps(), againAt, 'steps ran in the round while upright');
      assert.deepEqual(game.errors, []);
    } finally {
      await context.close();
    }
  });

  test('the first tap on a touch screen asks once for full screen; a refusal is silent', async () => {
    for (const [viewport, asks] of [[phone, 1], [desktop, 0]]) {
      const context = await site.chromium.browser.createBrowserContext();
      try {
        const page = await context.newPage();
        // The browser refuses, as one may; the page counts what it was asked.
        await page.evaluateOnNewDocument(() => {
          window.fullScreenAsks = 0;
          Element.prototype.requestFullscreen = function () {
            window.fullScreenAsks += 1;
            return Promise.reject(new TypeError('refused'));
          };
        });
        await page.setViewport(viewport);
        const game = new GamePage(page);
        await game.goto(site.server.url, `--seed 3 ${NOW} --log console`);
        await game.waitFor(/^\d+ scene menu$/);
        await game.runSteps(10);
        const middle = await game.pagePoint((await game.designWidth()) / 2, 300);
        for (let i = 0; i < 3; ++i) {
          if (viewport.hasTouch) await page.touchscreen.tap(middle.x, middle.y);
          else await page.mouse.click(middle.x, middle.y);
          await game.frames(5);
        }
        assert.equal(await page.evaluate(() => window.fullScreenAsks), asks, `asked on ${viewport.width} x ${viewport.height}`);
        assert.deepEqual(game.errors, [], 'a refusal made no noise');
      } finally {
        await context.close();
      }
    }
  });

  test('the page\'s message button is at least 48 CSS pixels each way', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const game = await GamePage.open(context, site.server.url, `--seed 3 ${NOW}`, phone);
      await game.waitFor(/^page: first frame/);
      const button = await game.page.evaluate(() => {
        Module.showMessage('提示', '一条消息');
        const r = document.getElementById('message-ok').getBoundingClientRect();
        return { width: r.width, height: r.height };
      });
      assert.ok(button.width >= 48 && button.height >= 48, `the button is ${button.width} x ${button.height}`);
      await game.shot('widths-phone-message.png');
    } finally {
      await context.close();
    }
  });
});
