// Starts scope-view (natively or under Wine) on 127.0.0.1 with a port the
// system chooses, and Debian's Chromium through puppeteer-core.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

export function fail(message) {
  throw new Error(message);
}

export function check(condition, message) {
  if (!condition) fail(message);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `probe` until it gives a truthy value or `ms` pass.
export async function waitFor(probe, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await probe();
    if (v) return v;
    if (Date.now() > end) fail(`timed out after ${ms} ms waiting for ${what}`);
    await sleep(100);
  }
}

// Starts keeping the readouts of every frame the page shows (it polls
// faster than frames come); `taken()` gives those kept so far.
export async function keepFrames(page) {
  await page.evaluate(() => {
    window.keptFrames = [];
    let last = 0;
    clearInterval(window.keptTimer);
    window.keptTimer = setInterval(() => {
      const r = window.viewer.readouts;
      if (r && r.frame !== last) window.keptFrames.push(r);
      last = r ? r.frame : 0;
    }, 2);
  });
  return {
    taken: () => page.evaluate(() => window.keptFrames),
    stop: () => page.evaluate(() => clearInterval(window.keptTimer)),
  };
}

// { url, host, exited, stop() }; `wine` is the prefix when the program is a
// Windows one, `environment` variables added to the program's.
export async function startViewer({ program, wine, args = [], environment = {} }) {
  const env = { ...process.env, ...environment };
  let command = program, argv = ['--port', '0', ...args];
  if (wine) {
    Object.assign(env, { WINEPREFIX: resolve(wine), WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=',
      WINEARCH: 'win32' });
    command = 'wine';
    argv = [program, ...argv];
  }
  const child = spawn(command, argv, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  let out = '';
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('scope-view printed no URL: ' + stderr)), 60000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/scope-view: (http:\/\/\S+\/)/);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
    exited.then((e) => {
      clearTimeout(timer); // pending, it would hold node for its minute
      reject(new Error(`scope-view ended (${e.code}): ${stderr}`));
    });
  });
  const host = new URL(url).host;
  // With --scpi, the SCPI port (printed before the URL).
  const scpi = out.match(/scope-view: SCPI on \S+:(\d+)/);
  return {
    url, host, exited, child, scpiPort: scpi ? Number(scpi[1]) : null,
    stderr: () => stderr,
    // Ctrl-C under Wine (it ends a Windows program on SIGTERM without notice).
    signal() {
      child.kill(wine ? 'SIGINT' : 'SIGTERM');
    },
    async stop() {
      child.kill(wine ? 'SIGINT' : 'SIGTERM');
      let timer;
      const timeout = new Promise((r) => { timer = setTimeout(() => r('timeout'), 15000); });
      const e = await Promise.race([exited, timeout]);
      clearTimeout(timer); // a pending timer would hold node for its 15 s at the end
      if (e === 'timeout') {
        child.kill('SIGKILL');
        fail('scope-view did not stop');
      }
      return e;
    },
  };
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'scope-view-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args, defaultViewport: { width: 1200, height: 760 } });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}
