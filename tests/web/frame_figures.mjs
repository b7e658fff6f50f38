// The browser's frame figures for a self-played round with the CPU slowed down (4 × by
// default, as a phone's is against this machine): steps a second, and the intervals between
// the frames the page shows from the round's first frame to its end (median, 99th
// percentile, slowest, how many over 50 ms). The first round unless ROUND says (the first
// is the tutorial's). Prints them; asserts nothing (timing is not a test's business). Run
// by scripts/web-frames after the web build.
//
//   node frame_figures.mjs [SLOWDOWN] [SEED] [ROUND]
import { startServer, startBrowser, GamePage, phone } from './harness.mjs';

const slowdown = Number(process.argv[2] || 4);
const seed = Number(process.argv[3] || 1);
const round = Number(process.argv[4] || 1);
const kLongFrameMs = 50;

function percentile(sorted, share) {
  if (sorted.length === 0) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

const server = await startServer();
const { browser, close } = await startBrowser();
try {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // Every frame the page shows, timed from the first script on.
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    const note = (t) => {
      window.frameTimes.push(t);
      requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await page.setViewport(phone);
  const game = new GamePage(page);
  await game.goto(server.url, `--autoplay 5 --rounds ${round} --seed ${seed} --now 2026-03-01T09:00:00 --log console`);
  // A round is built when its line comes (a round played again or the next one may be
  // built in the running scene, with no new scene line).
  while (game.events(/^round \d+ \d+ /).length < round) await game.waitFor(/^\d+ round \d+ \d+ /, game.lines.length);
  const start = await page.evaluate(() => ({ t: performance.now(), frame: window.frameTimes.length }));
  const s0 = await game.steps();
  while (game.events(/^end /).length < round) await game.waitFor(/^\d+ end (win|lose) \d$/, game.lines.length);
  const end = await page.evaluate(() => performance.now());
  const s1 = await game.steps();
  const times = await page.evaluate((from) => window.frameTimes.slice(from), start.frame);
  const intervals = [];
  for (let i = 1; i < times.length; ++i) intervals.push(times[i] - times[i - 1]);
  const sorted = [...intervals].sort((a, b) => a - b);
  const long = intervals.filter((ms) => ms > kLongFrameMs);
  const seconds = (end - start.t) / 1000;
  console.log(`frames at ${slowdown}x CPU slowdown, seed ${seed}, round ${round}, from its first frame to its end:`);
  console.log(`  steps ${s1 - s0} in ${seconds.toFixed(1)} s: ${((s1 - s0) / seconds).toFixed(1)} steps a second`);
  console.log(`  frames ${intervals.length}: interval p50 ${percentile(sorted, 0.5).toFixed(1)} ms, ` +
    `p99 ${percentile(sorted, 0.99).toFixed(1)} ms, max ${(sorted[sorted.length - 1] || 0).toFixed(1)} ms`);
  console.log(`  over ${kLongFrameMs} ms: ${long.length}${long.length ? ' (' + long.map((ms) => ms.toFixed(0)).join(', ') + ' ms)' : ''}`);
  if (game.errors.length) console.log(`  page errors: ${game.errors.join('; ')}`);
  await context.close();
} finally {
  await close();
  await server.stop();
}
