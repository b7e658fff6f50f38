// A finger on a phone held sideways (844 × 390 CSS px, device scale 3, touch events only):
// the picture moves as far as the finger and holds under a resting one, and the pause
// layer's small buy buttons take a tap a fingertip off their pictures.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { GamePage, phone, sharedSite } from './harness.mjs';

const NOW = '--now 2026-03-01T09:00:00';
const DESIGN_HEIGHT = 480; // points; the width follows the canvas's shape

const site = sharedSite();

// The canvas in CSS px, with the design's width in points and the CSS px a point takes.
async function canvasGeometry(game) {
  const r = await game.page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const cssPerPoint = r.height / DESIGN_HEIGHT;
  return { ...r, cssPerPoint, designWidth: r.width / cssPerPoint };
}

// A design point (origin bottom left) in the page's CSS px.
function toPage(geometry, x, y) {
  return { x: geometry.left + x * geometry.cssPerPoint, y: geometry.top + (DESIGN_HEIGHT - y) * geometry.cssPerPoint };
}

// The picture's x from the log's latest `scroll` line since `from`, once it comes.
async function scrollAfter(game, from) {
  return Number((await game.waitFor(/^\d+ scroll -?\d+$/, from)).split(' ')[2]);
}

// A gold round: no targets, so no tutorial holds the picture still.
async function openGoldRound(context) {
  const game = await GamePage.open(context, site.server.url, `--seed 5 ${NOW} --round 1 4 --log console`, phone);
  await game.waitFor(/^\d+ round 1 4 /);
  await game.runSteps(10);
  return game;
}

describe('a finger', () => {
  test('moves the picture as far as it goes and holds it while it rests', async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const game = await openGoldRound(context);
      const geometry = await canvasGeometry(game);
      const touch = game.page.touchscreen;
      const y = toPage(geometry, 0, 240).y;
      const startX = toPage(geometry, geometry.designWidth * 0.7, 0).x;
      let picture = 0; // the picture starts at its left end
      // 100 CSS px to the left in ten moves, a rest, lifted; then again, with a longer rest.
      for (const [direction, restSteps] of [[-1, 20], [-1, 80]]) {
        const from = game.lines.length;
        const x0 = startX;
        await touch.touchStart(x0, y);
        await game.runSteps(1);
        for (let i = 1; i <= 10; ++i) {
          await touch.touchMove(x0 + direction * 10 * i, y);
          await game.frames(1);
        }
        await game.runSteps(restSteps);
        await touch.touchEnd();
        const after = await scrollAfter(game, from);
        const movedCss = (after - picture) * geometry.cssPerPoint;
        console.log(`# a finger drag of -100 CSS px, resting ${restSteps} steps: the picture moved ${movedCss.toFixed(1)} CSS px`);
        assert.ok(Math.abs(movedCss - direction * 100) <= 2,
          `a finger drag of ${direction * 100} CSS px moved the picture ${movedCss.toFixed(1)} CSS px (rest ${restSteps} steps)`);
        picture = after;
        await game.runSteps(5);
      }
    } finally {
      await context.close();
    }
  });

  test("takes the pause layer's buy buttons 20 CSS px above their pictures' centres", async () => {
    const context = await site.chromium.browser.createBrowserContext();
    try {
      const game = await openGoldRound(context);
      const geometry = await canvasGeometry(game);
      const touch = game.page.touchscreen;
      // The pause button keeps its distance to the right edge; the pause layer is centred.
      const pause = toPage(geometry, geometry.designWidth - 30, 24);
      let from = game.lines.length;
      await touch.tap(pause.x, pause.y);
      await game.waitFor(/^\d+ screen pause$/, from);
      await game.runSteps(5);
      const centredBy = (geometry.designWidth - 800) / 2;
      for (let k = 0; k < 4; ++k) {
        const centre = toPage(geometry, centredBy + 300 + 128 * k, 150);
        from = game.lines.length;
        await touch.tap(centre.x, centre.y - 20);
        const line = await game.waitFor(/^\d+ buy \d+ \d+$/, from);
        assert.equal(line.split(' ')[2], String(k), `the tap above buy button ${k} bought prop ${line.split(' ')[2]}`);
        await game.runSteps(5);
      }
    } finally {
      await context.close();
    }
  });
});
