// A web page must not drive the SCPI port (cross_protocol_check.mjs), against
// the SCPI test host in headless Chromium.
//
//   node cross_protocol.mjs [--wine PREFIX] HOST-PROGRAM
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { crossProtocol } from './cross_protocol_check.mjs';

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
const { browser, profile } = await launchBrowser();
try {
  await crossProtocol(browser, { port, notices: () => host.notices, check });
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
  host.stdin.end();
}
console.log(failed ? `${failed} checks failed` : 'every check passed');
process.exitCode = failed ? 1 : 0;
