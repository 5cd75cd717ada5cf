// A web page must not drive the SCPI port: a page served from one loopback
// port makes headless Chromium send a no-cors fetch with a text/plain body
// of ":STOP" to the SCPI test host's port; the host must close that
// connection unread (it says so on stderr) and the instrument keep running.
// The same line from a SCPI client then stops it, so the check can fail.
//
//   node cross_protocol.mjs [--wine PREFIX] HOST-PROGRAM
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const wine = args[0] === '--wine' ? args.splice(0, 2)[1] : null;
const program = args[0];
const here = path.dirname(fileURLToPath(import.meta.url));
const wineRun = path.resolve(here, '../../../../cmake/wine-run.sh');

function startHost() {
  const command = wine ? [wineRun, wine, program] : [program];
  const host = spawn(command[0], command.slice(1), { stdio: ['pipe', 'pipe', 'pipe'] });
  host.notices = '';
  host.stderr.on('data', (d) => { host.notices += d; });
  return new Promise((resolve, reject) => {
    let out = '';
    host.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/port (\d+)/);
      if (m) resolve({ host, port: Number(m[1]) });
    });
    host.on('exit', (code) => reject(new Error(`the host ended (${code}): ${host.notices}`)));
    setTimeout(() => reject(new Error('the host did not start')), 60000);
  });
}

// One SCPI query over a raw socket.
function query(port, line) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let reply = '';
    socket.setTimeout(10000, () => { socket.destroy(); reject(new Error('no answer to ' + line)); });
    socket.on('data', (d) => {
      reply += d;
      if (reply.endsWith('\n')) { socket.end(); resolve(reply.trim()); }
    });
    socket.on('error', reject);
    socket.write(line + '\n');
  });
}

function servePage(scpiPort) {
  const page = `<!doctype html><title>elsewhere</title><script>
    window.attack = () => Promise.race([
      fetch('http://127.0.0.1:${scpiPort}/', {
        method: 'POST', mode: 'no-cors', headers: { 'Content-Type': 'text/plain' }, body: ':STOP\\n',
      }).then(() => 'answered', (e) => 'failed: ' + e.message),
      new Promise((resolve) => setTimeout(() => resolve('no answer within 3 s'), 3000))]);
  </script>`;
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(page);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launchBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'scpi-chromium-'));
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: flags });
  return { browser, profile };
}

let failed = 0;
function check(condition, what) {
  console.log((condition ? 'ok    ' : 'FAIL  ') + what);
  if (!condition) failed += 1;
}

const { host, port } = await startHost();
const page = await servePage(port);
const { browser, profile } = await launchBrowser();
try {
  check(await query(port, ':RSTate?') === 'RUN', 'the instrument runs');
  const tab = await browser.newPage();
  await tab.goto(`http://127.0.0.1:${page.address().port}/`);
  const outcome = await tab.evaluate(() => window.attack());
  console.log(`       the page's fetch: ${outcome}`);
  await new Promise((r) => setTimeout(r, 300));
  check(host.notices.includes('closed a connection that sent HTTP'),
    'the host closed the browser\'s connection as HTTP');
  check(await query(port, ':RSTate?') === 'RUN', 'the instrument still runs after the page\'s :STOP');
  check(await query(port, ':SYST:ERR?') === '0,"No error"', 'nothing of the request ran');
  check(await query(port, ':STOP;:RSTate?') === 'STOP', 'the same :STOP from a SCPI client stops it');
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
  page.close();
  host.stdin.end();
}
console.log(failed ? `${failed} checks failed` : 'every check passed');
process.exitCode = failed ? 1 : 0;
