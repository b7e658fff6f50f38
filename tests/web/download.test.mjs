// What the web version downloads, as chromium's network counts it for the page and its
// service worker: a first visit fetches each file once, a second hardly anything, and a
// new build replaces the whole kept set at the next start.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import { GamePage, desktop, phone, site, startBrowser, startServer } from './harness.mjs';

const FIRST_VISIT_LIMIT = 3.5e6;
const SECOND_VISIT_LIMIT = 10e3;

let chromium;

before(async () => {
  chromium = await startBrowser();
});

after(async () => {
  await chromium?.close();
});

// Every response that crossed the network, for the page and for any service worker that
// starts meanwhile (held at its start until it is counted too): its address, status and
// the bytes received for it, headers included.
async function networkTally(page) {
  const tally = { responses: [] };
  const count = async (session) => {
    const seen = new Map();
    const status = new Map(); // what the server answered (a revalidated file shows as 200)
    session.on('Network.responseReceivedExtraInfo', (e) => status.set(e.requestId, e.statusCode));
    session.on('Network.responseReceived', (e) => {
      const r = e.response;
      if (r.fromServiceWorker || r.fromDiskCache || r.fromPrefetchCache || r.url.startsWith('data:')) return;
      seen.set(e.requestId, { url: r.url, status: r.status });
    });
    session.on('Network.loadingFinished', (e) => {
      const response = seen.get(e.requestId);
      if (!response) return;
      tally.responses.push({ ...response, status: status.get(e.requestId) ?? response.status, bytes: e.encodedDataLength });
    });
    await session.send('Network.enable');
  };
  const browserSession = await chromium.browser.target().createCDPSession();
  const connection = browserSession.connection();
  browserSession.on('Target.attachedToTarget', async (e) => {
    const worker = connection.session(e.sessionId);
    await count(worker);
    await worker.send('Runtime.runIfWaitingForDebugger');
  });
  await browserSession.send('Target.setAutoAttach', {
    autoAttach: true, waitForDebuggerOnStart: true, flatten: true, filter: [{ type: 'service_worker' }],
  });
  await count(await page.createCDPSession());
  tally.bytes = () => tally.responses.reduce((sum, r) => sum + r.bytes, 0);
  tally.stop = () => browserSession.detach();
  return tally;
}

const mb = (bytes) => `${(bytes / 1e6).toFixed(2)} MB`;

// The game's first frame, then its worker installed and in charge of the page.
async function firstVisit(game) {
  await game.waitFor(/^page: first frame after \d+ ms$/);
  await game.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
  });
}

describe('downloads', () => {
  for (const [name, viewport] of [['device scale 1', desktop], ['a device scale 3 phone', phone]]) {
    test(`a first visit on ${name} fetches each file once, a second visit almost nothing`, async () => {
      const server = await startServer();
      const context = await chromium.browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport(viewport);
        const tally = await networkTally(page);
        const game = new GamePage(page);
        await game.goto(server.url, '--seed 3 --log console');
        await firstVisit(game);
        const first = tally.bytes();
        const bodies = tally.responses.filter((r) => r.status === 200).map((r) => new URL(r.url).pathname);
        console.log(`# first visit on ${name}: ${mb(first)} in ${tally.responses.length} responses (${bodies.length} with a body)`);
        assert.deepEqual(bodies.filter((p, i) => bodies.indexOf(p) !== i), [], 'files downloaded twice');
        // The pictures of this screen's density alone: the double-size set where the canvas
        // has two or more device pixels a point, the usual one below.
        const set = viewport.deviceScaleFactor >= 2 ? '2x' : '1x';
        const other = set === '2x' ? '1x' : '2x';
        assert.ok(bodies.includes(`/sharp-eyes-${set}.data`), `the ${set} pictures were not fetched`);
        assert.ok(!bodies.some((p) => p.startsWith(`/sharp-eyes-${other}.`)), `the ${other} pictures were fetched`);
        await game.waitFor(new RegExp(`^page: flags: .*"--pictures","${set[0]}"`), 0);
        const pictures = tally.responses.filter((r) => new URL(r.url).pathname.startsWith(`/sharp-eyes-${set}.`))
          .reduce((sum, r) => sum + r.bytes, 0);
        console.log(`# the ${set} pictures' share of it: ${mb(pictures)} (${Math.round((100 * pictures) / first)} %)`);
        assert.ok(first <= FIRST_VISIT_LIMIT, `the first visit took ${mb(first)}`);
        // The worker's copies are revalidations: headers, no bodies.
        assert.ok(tally.responses.some((r) => r.status === 304), 'the worker did not revalidate what the page fetched');

        const mark = tally.responses.length;
        await game.reload();
        await game.waitFor(/^page: first frame after \d+ ms$/);
        await game.waitFor(/^\d+ scene menu$/);
        const second = tally.responses.slice(mark).reduce((sum, r) => sum + r.bytes, 0);
        console.log(`# second visit on ${name}: ${second} bytes in ${tally.responses.length - mark} responses`);
        assert.ok(second < SECOND_VISIT_LIMIT, `the second visit took ${second} bytes`);
        await tally.stop();
      } finally {
        await context.close();
        await server.stop();
      }
    });
  }

  test('a new build replaces the whole kept set at the next start', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'sharp-eyes-site-'));
    // Its files keep their dates: they were built a while ago, the new build's are made now.
    fs.cpSync(site, folder, { recursive: true, preserveTimestamps: true });
    const server = await startServer(folder);
    const context = await chromium.browser.createBrowserContext();
    try {
      const game = await GamePage.open(context, server.url, '--seed 3 --log console', desktop);
      await firstVisit(game);
      const before = await keptSet(game.page);
      assert.equal(before.caches.length, 1);

      const version = newBuild(folder);
      // The next visit finds the new build; its worker keeps the new set and takes charge
      // (this visit loads again from it if it had not got all its files yet).
      await game.reload();
      await until(game.page, async (wanted) => {
        const names = (await caches.keys()).filter((name) => name.startsWith('sharp-eyes-'));
        return names.length === 1 && names[0] === wanted;
      }, `sharp-eyes-${version}`);

      // The start after it is the new build's, every file of it.
      await game.reload();
      await game.waitFor(/^page: first frame after \d+ ms$/);
      const after = await keptSet(game.page);
      assert.deepEqual(after.caches, [`sharp-eyes-${version}`]);
      const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
      const files = JSON.parse(/var FILES = (.*);/.exec(worker)[1]);
      // Of the pictures' packages, the one the page fetched (the usual set, on this screen).
      const fetched = JSON.parse(/var FETCHED_ONLY = (.*);/.exec(worker)[1]).filter(([file]) => file.includes('-1x.'));
      const wanted = Object.fromEntries(files.concat(fetched).flatMap(([file, sha, ...also]) => [file, ...also].map((a) => [new URL(a, server.url).href, sha])));
      assert.deepEqual(after.files, wanted, 'the kept set is not the new build\'s');
      assert.equal(await game.page.evaluate(() => fetch('page.js').then((r) => r.text()).then((t) => t.includes('another build'))), true);
    } finally {
      await context.close();
      await server.stop();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

// Until `predicate(arg)` holds in the page, each look a fresh evaluation: the page may load
// again meanwhile (a new build's worker taking charge), which ends a look midway and would
// leave a single long wait polling a page that is gone.
async function until(page, predicate, arg, timeout = 120000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      if (await page.evaluate(predicate, arg)) return;
    } catch (error) {
      if (!/context|navigat|detached/i.test(String(error))) throw error;
    }
    if (Date.now() > end) throw new Error(`the page never came to ${predicate}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// The worker's caches and what the one left holds: each address with its bytes' SHA-256.
function keptSet(page) {
  return page.evaluate(async () => {
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
    const names = (await caches.keys()).filter((name) => name.startsWith('sharp-eyes-'));
    const files = {};
    if (names.length === 1) {
      const cache = await caches.open(names[0]);
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        files[request.url] = hex(await crypto.subtle.digest('SHA-256', bytes));
      }
    }
    return { caches: names, files };
  });
}

// Turns the site in `folder` into another build, as scripts/web would write it: page.js
// changes, and so do the worker's version and list. Returns the new version.
function newBuild(folder) {
  const file = (name) => path.join(folder, name);
  const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
  const oldPage = fs.readFileSync(file('page.js'));
  const newPage = Buffer.concat([oldPage, Buffer.from('\n// another build\n')]);
  fs.writeFileSync(file('page.js'), newPage);
  fs.writeFileSync(file('page.js.gz'), zlib.gzipSync(newPage));
  const version = sha(newPage).slice(0, 16);
  const worker = fs.readFileSync(file('sw.js'), 'utf8')
    .replace(/var VERSION = '[^']*'/, `var VERSION = '${version}'`)
    .replace(sha(oldPage), sha(newPage));
  fs.writeFileSync(file('sw.js'), worker);
  fs.writeFileSync(file('sw.js.gz'), zlib.gzipSync(worker));
  return version;
}
