// What the web suite's tests share: the page's server, headless chromium, and a page of
// the game whose console lines (the game's log with --log console, the page's own
// "page: " lines) a test waits for.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '..', '..');
export const site = process.env.SHARP_EYES_WEB_SITE || path.join(root, 'build', 'web', 'site');
// Where the screenshots go when set (they are for people to look at; tests read pixels).
export const shotsDir = process.env.SHARP_EYES_WEB_SHOTS || '';

// The longest any one wait may take before the test fails: a guard against a hang, not a
// measurement. Generous: software WebGL on a busy machine is slow.
const WAIT_LIMIT_MS = Number(process.env.SHARP_EYES_WEB_WAIT_MS || 180000);

// The page's server on a free port of 127.0.0.1, serving the built site or `folder`.
export async function startServer(folder = site) {
  const child = spawn('/usr/bin/python3', [path.join(root, 'scripts', 'web_serve.py'), '--port', '0', folder], {
    env: { ...process.env, SHARP_EYES_WEB_QUIET: '1' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}) before it served`)));
  });
  return {
    url,
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null || child.signalCode !== null) return resolve();
      child.on('exit', () => resolve());
      child.kill('SIGTERM');
    }),
  };
}

export async function startBrowser() {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--autoplay-policy=no-user-gesture-required',
    // A page in the background keeps its frames: the suite's pages are never on screen.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'sharp-eyes-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.SHARP_EYES_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    userDataDir,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// The server and the browser a test file shares: started before its tests, ended after
// them; `site.server` and `site.chromium` once started.
export function sharedSite() {
  const site = {};
  before(async () => {
    site.server = await startServer();
    site.chromium = await startBrowser();
  });
  after(async () => {
    await site.chromium?.close();
    await site.server?.stop();
  });
  return site;
}

export const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { width: 1000, height: 600, deviceScaleFactor: 1 };

// A page of the game. `lines` holds every console line; waitFor resolves on the first line
// (since `from`) that matches.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.waiters = [];
    page.on('console', (message) => this.add(message.text()));
    page.on('pageerror', (error) => this.errors.push(String(error)));
  }

  static async open(context, baseUrl, flags, viewport = desktop) {
    const page = await context.newPage();
    await page.setViewport(viewport);
    const game = new GamePage(page);
    await game.goto(baseUrl, flags);
    return game;
  }

  async goto(baseUrl, flags) {
    this.mark = this.lines.length;
    await this.page.goto(baseUrl + (flags ? '?' + flags.split(' ').join('%20') : ''));
  }

  async reload() {
    this.mark = this.lines.length;
    await this.page.reload();
  }

  add(line) {
    this.lines.push(line);
    const index = this.lines.length - 1;
    this.waiters = this.waiters.filter((w) => {
      if (index < w.from || !w.pattern.test(line)) return true;
      clearTimeout(w.timer);
      w.resolve(line);
      return false;
    });
  }

  // The first line matching `pattern` at or after line `from` (default: since the last
  // load); fails after the wait limit, naming what it waited for.
  waitFor(pattern, from = this.mark ?? 0) {
    for (let i = from; i < this.lines.length; ++i) {
      if (pattern.test(this.lines[i])) return Promise.resolve(this.lines[i]);
    }
    return new Promise((resolve, reject) => {
      const waiter = { pattern, from, resolve };
      waiter.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        const tail = this.lines.slice(-15).join('\n  ');
        reject(new Error(`no console line matching ${pattern}; the last lines:\n  ${tail}\n${this.errors.join('\n')}`));
      }, WAIT_LIMIT_MS);
      this.waiters.push(waiter);
    });
  }

  // Lines since `from` that match.
  linesMatching(pattern, from = this.mark ?? 0) {
    return this.lines.slice(from).filter((line) => pattern.test(line));
  }

  // Game events of the log ("STEP event ..."), without the step number.
  events(pattern, from = this.mark ?? 0) {
    return this.linesMatching(/^\d+ /, from)
      .map((line) => line.replace(/^\d+ /, ''))
      .filter((line) => pattern.test(line));
  }

  steps() {
    return this.page.evaluate(() => (window.Module && Module._stage_step_count ? Module._stage_step_count() : 0));
  }

  // Waits for the browser to show `count` more frames (the game runs one frame each).
  frames(count) {
    return this.page.evaluate((n) => new Promise((resolve) => {
      const next = () => (n-- <= 0 ? resolve() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }), count);
  }

  // Waits until the game has run `count` more steps.
  async runSteps(count) {
    const target = (await this.steps()) + count;
    await this.page.waitForFunction((t) => Module._stage_step_count() >= t, { timeout: WAIT_LIMIT_MS, polling: 'raf' }, target);
  }

  // The width in design points of the screen the game shows now (800 to 1067).
  designWidth() {
    return this.page.evaluate(() => (window.Module && Module._stage_design_width ? Module._stage_design_width() : 800));
  }

  // A design point (origin bottom left, the screen's width × 480) in the page's CSS pixels:
  // the design area fills the canvas's height and sits in the middle of its width.
  async pagePoint(x, y) {
    const rect = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const width = await this.designWidth();
    const scale = Math.min(rect.width / width, rect.height / 480);
    const left = rect.left + (rect.width - width * scale) / 2;
    const top = rect.top + (rect.height - 480 * scale) / 2;
    return { x: left + x * scale, y: top + (480 - y) * scale };
  }

  async shot(name) {
    const buffer = await this.page.screenshot();
    if (shotsDir) {
      fs.mkdirSync(shotsDir, { recursive: true });
      fs.writeFileSync(path.join(shotsDir, name), buffer);
    }
    return buffer;
  }

  // Runs `work(pixels, width, height, ...args)` in the page on a screenshot's RGBA pixels,
  // decoded there from the PNG itself; returns what it returns.
  async onPicture(png, work, ...args) {
    return this.page.evaluate(async (base64, source, args) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      const data = g.getImageData(0, 0, c.width, c.height).data;
      return (0, eval)(source)(data, c.width, c.height, ...args);
    }, Buffer.from(png).toString('base64'), work.toString(), args);
  }

  // Numbers about a screenshot: how many different colours, and how far its pixels are
  // from the page's background colour.
  pictureStats(png) {
    return this.onPicture(png, (data) => {
      const colours = new Set();
      let differentFromPage = 0;
      for (let i = 0; i < data.length; i += 4 * 7) {
        colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | (data[i + 2] >> 3));
        const d = Math.abs(data[i] - 0x2b) + Math.abs(data[i + 1] - 0x1a) + Math.abs(data[i + 2] - 0x0e);
        if (d > 40) differentFromPage++;
      }
      return { colours: colours.size, share: differentFromPage / (data.length / (4 * 7)) };
    });
  }

  // The colours of a screenshot at points given as shares of its width and height.
  coloursAt(png, points) {
    return this.onPicture(png, (data, width, height, points) => points.map(([sx, sy]) => {
      const i = (Math.floor(sy * height) * width + Math.min(width - 1, Math.floor(sx * width))) * 4;
      return [data[i], data[i + 1], data[i + 2]];
    }), points);
  }
}

// The save file once the page has written it back to IndexedDB and nothing is queued
// (a run that has nothing new to save writes nothing and keeps what it read).
export async function settledSave(game, { written = true } = {}) {
  if (written) await game.waitFor(/^\d+ save \/save\/duv_data\.bin$/);
  await game.runSteps(30);
  await game.page.waitForFunction((written) => {
    const s = Module.stageStorage;
    return (s.writeBacks > 0 || !written) && s.pending === 0;
  }, { polling: 'raf', timeout: 120000 }, written);
  return game.page.evaluate(() => Array.from(Module.FS.readFile('/save/duv_data.bin')));
}

// The save file as the browser's storage holds it (null when it holds none), read in a
// page of the site without disturbing the game's own connection.
export function storedSave(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onupgradeneeded = () => open.transaction.abort(); // no database: nothing stored
    open.onerror = (event) => {
      event.preventDefault();
      if (open.error && open.error.name === 'AbortError') resolve(null);
      else reject(new Error(`the storage cannot be read: ${open.error}`));
    };
    open.onsuccess = () => {
      const db = open.result;
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/duv_data.bin');
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? Array.from(get.result.contents) : null);
      };
      get.onerror = () => reject(new Error(`the save cannot be read: ${get.error}`));
    };
  }));
}
