// The web version in WebKit (Safari's engine): WebKitGTK's MiniBrowser under Debian's
// WebKitWebDriver. Leaving the game for another address puts its page into the
// back/forward cache, which must not keep the storage or the tab lock from the next
// visit; a storage that never answers must not keep the game on its loading bar.
// Skipped, with the reason, where WebKit cannot be driven.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startServer } from './harness.mjs';
import { Session, startDriver, webkitMissing } from './webdriver.mjs';

const FLAGS = '?--seed%203%20--now%202026-03-01T09:00:00%20--log%20console';

let skip = webkitMissing();
let driver = null;
if (!skip) {
  driver = await startDriver();
  if (!driver) skip = 'WebKitWebDriver did not start';
}
if (skip) console.log(`# WebKit skipped: ${skip}`);

let server;

before(async () => {
  if (!skip) server = await startServer();
});

after(async () => {
  await server?.stop();
  driver?.stop();
});

// Steps the game has run.
const steps = (session) => session.run('return window.Module && Module._stage_step_count ? Module._stage_step_count() : 0;');

async function runSteps(session, count) {
  const target = (await steps(session)) + count;
  await session.runAsync(`const done = arguments[arguments.length - 1];
    const check = () => (Module._stage_step_count() >= ${target} ? done() : requestAnimationFrame(check));
    check();`);
}

// The save file once its write-back to the storage has finished.
async function settledSave(session) {
  await session.waitFor(/^\d+ save \/save\/duv_data\.bin$/);
  await session.runAsync(`const done = arguments[arguments.length - 1];
    const check = () => {
      const s = Module.stageStorage;
      if (s.writeBacks > 0 && s.pending === 0) done(); else setTimeout(check, 50);
    };
    check();`);
  return session.run("return Array.from(Module.FS.readFile('/save/duv_data.bin'));");
}

describe('WebKit', { skip: skip || false }, () => {
  test('leaving for another address and coming back starts with the save', async () => {
    const session = await Session.start(driver);
    try {
      const game = server.url + FLAGS;
      await session.go(game);
      await session.waitFor(/^\d+ sound meiri\.ogg$/); // the day's reward, saved at once
      const saved = await settledSave(session);

      await session.go('about:blank');
      await session.go(game);
      await session.waitFor(/^storage: held$/);
      await session.waitFor(/^\d+ scene menu$/);
      await runSteps(session, 90);
      assert.deepEqual(await session.events(/^sound meiri\.ogg$/), [], 'the day\'s reward was given again');
      assert.deepEqual(await session.run("return Array.from(Module.FS.readFile('/save/duv_data.bin'));"), saved);

      // Back to the first visit's page, which the cache kept: it loads again and holds
      // the storage, the later page having let go of it on the way out.
      await session.back();
      await session.back();
      await session.waitFor(/^storage: held$/);
      await session.waitFor(/^\d+ scene menu$/);
      assert.equal(await session.run("return performance.getEntriesByType('navigation')[0].type;"), 'reload');
      assert.deepEqual(await session.run("return Array.from(Module.FS.readFile('/save/duv_data.bin'));"), saved);
    } finally {
      await session.end();
    }
  });

  test('a storage that never answers is unavailable after five seconds, said once', async () => {
    const session = await Session.start(driver);
    try {
      // Another page of the site holds the database at an older version and never lets go.
      const gameTab = await session.window();
      await session.switchTo(await session.newWindow());
      await session.go(server.url + 'nothing-here');
      await session.runAsync(`const done = arguments[arguments.length - 1];
        const open = indexedDB.open('/save', 1);
        open.onsuccess = () => { window.heldOpen = open.result; done(); };`);
      await session.switchTo(gameTab);
      await session.go(server.url + FLAGS);
      await session.waitFor(/^storage: no answer in 5 s$/);
      await session.waitFor(/^storage: unavailable$/);
      await session.waitFor(/^\d+ scene menu$/);
      await runSteps(session, 120);
      const words = '这个浏览器不能保存游戏进度（可能是无痕浏览或存储空间不足），本页不会保存进度。';
      assert.deepEqual(await session.events(/^message /), [`message 提示: ${words}`]);
      assert.equal(await session.run("return document.getElementById('message-text').textContent;"), words);
      assert.deepEqual(await session.events(/^save \//), []);
    } finally {
      await session.end();
    }
  });
});
