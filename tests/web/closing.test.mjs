// A tab closed right after a moment a player would hate to lose keeps it: a round's
// result, a purchase and a skill raised, each ten times, the tab closed 0.3 s (18 steps)
// after the moment, in headless chromium. The save must be in the browser's storage as
// the game held it when the tab went.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { GamePage, desktop, root, startBrowser, startServer, storedSave } from './harness.mjs';

const TRIALS = 10;
const STEPS_BEFORE_CLOSING = 18; // 0.3 s at 60 steps a second
const FLAGS = '--seed 5 --now 2026-03-01T09:00:00 --round 1 2 --log console';

let server;
let chromium;
let playedSave;

before(async () => {
  server = await startServer();
  chromium = await startBrowser();
  // A game past the first round's tutorial, with gold to spend (scripts/shots/save_file.py).
  const made = execFileSync('/usr/bin/python3', ['-c', `
import sys
from save_file import SaveState, save_bytes
s = SaveState.after_first_launch(2026, 3, 1)
s.tutorial = False
s.gold = 5000
sys.stdout.write(save_bytes(s).hex())
`], { cwd: path.join(root, 'scripts', 'shots') });
  playedSave = Array.from(Buffer.from(made.toString(), 'hex'));
});

after(async () => {
  await chromium?.close();
  await server?.stop();
});

// Puts the save into the site's storage as the page keeps it, from a page of the site
// that goes before the game starts.
async function storeSave(context, bytes) {
  const page = await context.newPage();
  await page.goto(server.url + 'nothing-here');
  await page.evaluate((contents) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save', 21);
    open.onupgradeneeded = () => {
      open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      const record = { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(contents) };
      transaction.objectStore('FILE_DATA').put(record, '/save/duv_data.bin');
      transaction.oncomplete = () => { db.close(); resolve(); };
      transaction.onabort = () => reject(new Error(String(transaction.error)));
    };
    open.onerror = () => reject(new Error(String(open.error)));
  }), bytes);
  await page.close();
}

async function tap(game, x, y) {
  const at = await game.pagePoint(x, y);
  await game.page.mouse.click(at.x, at.y);
}

// The moments, each from the start of round 1-2 (design points as on an 800 x 480 screen).
const moments = {
  'a round\'s result': {
    flags: '--autoplay 5',
    act: async () => {},
    line: /^\d+ screen result (win|lose) \d$/,
  },
  'a purchase': {
    act: async (game) => {
      await tap(game, 765, 450); // the HUD's shop
      await game.waitFor(/^\d+ screen shop$/);
      await game.runSteps(40);
      await tap(game, 583, 290); // the first row's buy button
    },
    line: /^\d+ buy \d+ \d+$/,
  },
  'a skill raised': {
    act: async (game) => {
      await tap(game, 770, 25); // pause
      await game.waitFor(/^\d+ screen pause$/);
      await game.runSteps(10);
      await tap(game, 95, 220); // the pause layer's skills
      await game.waitFor(/^\d+ screen skills$/);
      await game.runSteps(40);
      await tap(game, 676, 325); // the first row's upgrade button
    },
    line: /^\d+ upgrade \d+ 1 \d+$/,
  },
};

describe('a tab closed 0.3 s after', () => {
  for (const [name, moment] of Object.entries(moments)) {
    test(`${name} keeps it, ${TRIALS} times of ${TRIALS}`, async () => {
      let kept = 0;
      for (let trial = 0; trial < TRIALS; ++trial) {
        const context = await chromium.browser.createBrowserContext();
        try {
          await storeSave(context, playedSave);
          const game = await GamePage.open(context, server.url, `${FLAGS} ${moment.flags || ''}`.trim(), desktop);
          await game.waitFor(/^storage: held$/);
          await game.waitFor(/^\d+ scene play$/);
          await game.runSteps(60);
          await moment.act(game);
          await game.waitFor(moment.line);
          await game.runSteps(STEPS_BEFORE_CLOSING);
          const held = await game.page.evaluate(() => Array.from(Module.FS.readFile('/save/duv_data.bin')));
          await game.page.close();
          assert.notDeepEqual(held, playedSave, `${name}: the moment changed nothing in the save`);
          const reader = await context.newPage();
          await reader.goto(server.url + 'nothing-here');
          const stored = await storedSave(reader);
          if (stored && stored.length === held.length && stored.every((b, i) => b === held[i])) kept++;
        } finally {
          await context.close();
        }
      }
      console.log(`# ${name}: kept ${kept} times of ${TRIALS}`);
      assert.equal(kept, TRIALS);
    });
  }
});

// A worker of the page that keeps a transaction on the storage busy, so that the game's
// write-backs wait behind it until it lets go.
function keepStorageBusy(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const code = `
      const open = indexedDB.open('/save', 21);
      let letGo = false;
      onmessage = () => { letGo = true; };
      open.onsuccess = () => {
        const store = open.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
        const again = () => { if (!letGo) store.get('/save/none').onsuccess = again; };
        again();
        postMessage('busy');
      };
      open.onerror = () => postMessage('failed');`;
    window.busyStorage = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    window.busyStorage.onmessage = (e) => (e.data === 'busy' ? resolve() : reject(new Error('the storage would not open')));
  }));
}

test('a purchase the storage does not take in time is a failed save, said once; the next save keeps it', async () => {
  const context = await chromium.browser.createBrowserContext();
  try {
    await storeSave(context, playedSave);
    const game = await GamePage.open(context, server.url, FLAGS, desktop);
    await game.waitFor(/^\d+ scene play$/);
    await game.runSteps(60);
    await tap(game, 765, 450);
    await game.waitFor(/^\d+ screen shop$/);
    await game.runSteps(40);
    await keepStorageBusy(game.page);
    const from = game.lines.length;
    await tap(game, 583, 290);
    await game.waitFor(/^\d+ buy \d+ \d+$/, from);
    await game.waitFor(/^storage: write-back failed: no answer$/, from);
    await game.waitFor(/^\d+ save-failed \/save\/duv_data\.bin$/, from);
    await game.waitFor(/^\d+ message 提示: 浏览器没能保存游戏进度，稍后会再试。$/, from);
    await game.page.evaluate(() => window.busyStorage.postMessage('let go'));
    await game.page.click('#message-ok'); // the message lies over the game
    const again = game.lines.length;
    await tap(game, 583, 290); // a second purchase: its save keeps both
    await game.waitFor(/^\d+ save \/save\/duv_data\.bin$/, again);
    const held = await game.page.evaluate(() => Array.from(Module.FS.readFile('/save/duv_data.bin')));
    assert.equal(game.events(/^buy /, from).length, 2);
    assert.deepEqual(await storedSave(game.page), held);
    assert.deepEqual(game.events(/^message /, from), ['message 提示: 浏览器没能保存游戏进度，稍后会再试。']);
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});
