// A small WebDriver client for the suite's WebKit part: Debian's WebKitWebDriver driving
// WebKitGTK's MiniBrowser (Safari's engine) with plain WebDriver calls. WebDriver cannot
// read the console, so the game's page keeps its log in window.sharpEyesLog; a GameTab
// waits on those lines as GamePage does on the console.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';

const DRIVER = process.env.SHARP_EYES_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const BROWSER = process.env.SHARP_EYES_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// The display MiniBrowser opens on (scripts/web-test names one to this part alone).
const DISPLAY = process.env.SHARP_EYES_WEBKIT_DISPLAY || process.env.DISPLAY || '';
const WAIT_LIMIT_MS = Number(process.env.SHARP_EYES_WEB_WAIT_MS || 180000);

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Why WebKit cannot be driven here, or '' when it can be tried.
export function webkitMissing() {
  if (!fs.existsSync(DRIVER)) return `${DRIVER} is missing (Debian's webkit2gtk-driver)`;
  if (!fs.existsSync(BROWSER)) return `${BROWSER} is missing (Debian's libwebkit2gtk-4.1-0)`;
  if (!DISPLAY) return 'no display for MiniBrowser (scripts/web-test starts a private Xvfb)';
  return '';
}

// The driver on a free port of 127.0.0.1; null (with the reason) when it does not start.
export async function startDriver() {
  const port = await freePort();
  const child = spawn(DRIVER, [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: 'ignore',
    env: { ...process.env, DISPLAY },
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100 && child.exitCode === null; ++i) {
    try {
      const status = await (await fetch(`${url}/status`)).json();
      if (status.value && status.value.ready) {
        return { url, stop: () => { child.kill('SIGTERM'); } };
      }
    } catch {
      // not listening yet
    }
    await pause(100);
  }
  child.kill('SIGTERM');
  return null;
}

async function call(url, method, body) {
  const response = await fetch(url, {
    method,
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok) throw new Error(`WebDriver ${method} ${url}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}

// One MiniBrowser (a profile of its own, which ends with it) and its tabs.
export class Session {
  static async start(driver) {
    const value = await call(`${driver.url}/session`, 'POST', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: BROWSER, args: ['--automation'] } } },
    });
    return new Session(`${driver.url}/session/${value.sessionId}`);
  }

  constructor(base) {
    this.base = base;
  }

  go(url) { return call(`${this.base}/url`, 'POST', { url }); }
  back() { return call(`${this.base}/back`, 'POST', {}); }
  run(script, ...args) { return call(`${this.base}/execute/sync`, 'POST', { script, args }); }
  runAsync(script, ...args) { return call(`${this.base}/execute/async`, 'POST', { script, args }); }
  window() { return call(`${this.base}/window`, 'GET'); }
  async newWindow() { return (await call(`${this.base}/window/new`, 'POST', { type: 'tab' })).handle; }
  switchTo(handle) { return call(`${this.base}/window`, 'POST', { handle }); }
  end() { return call(this.base, 'DELETE').catch(() => {}); }

  // The page's kept log lines from line `from` on (its count since the page loaded).
  async lines(from = 0) {
    const log = await this.run('return window.sharpEyesLog ? [window.sharpEyesLog.count, window.sharpEyesLog.lines] : [0, []];');
    const [count, lines] = log;
    return lines.slice(Math.max(0, lines.length - (count - from)));
  }

  // The first kept line matching `pattern`, waiting for it; a guard against a hang, not a
  // measurement (polled, since WebDriver hears no console).
  async waitFor(pattern) {
    const until = Date.now() + WAIT_LIMIT_MS;
    for (;;) {
      let lines = [];
      try {
        lines = await this.lines();
      } catch {
        // the page is between two documents
      }
      const line = lines.find((l) => pattern.test(l));
      if (line) return line;
      if (Date.now() > until) {
        throw new Error(`no page line matching ${pattern}; the last lines:\n  ${lines.slice(-15).join('\n  ')}`);
      }
      await pause(100);
    }
  }

  // Game events of the log ("STEP event ..."), without the step number.
  async events(pattern) {
    return (await this.lines())
      .filter((line) => /^\d+ /.test(line))
      .map((line) => line.replace(/^\d+ /, ''))
      .filter((line) => pattern.test(line));
  }
}
