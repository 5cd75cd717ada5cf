// End to end in Chromium: live frames, autoset, time base and V/div, the
// readouts against the simulated signals (1 kHz sine of 3 Vpp on channel 1,
// 2.5 kHz square of 1.2 Vpp on channel 2), the grid and both trace colours on
// the screen, run/stop and autoset keys, a second tab, PNG and CSV; no
// request of the page fails (its icon included).
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { check, sleep, waitFor } from './viewer.mjs';

const near = (value, expected, tolerance) => Math.abs(value - expected) <= expected * tolerance;

const readouts = (page) => page.evaluate(() => window.viewer.readouts);

// A frame drawn after the settings read `settled`.
async function settledReadouts(page, settled, ms, what) {
  return waitFor(async () => {
    const r = await readouts(page);
    return r && settled(r) ? r : null;
  }, ms, what);
}

function checkSignals(r, when) {
  const [c1, c2] = r.channels;
  check(near(c1.frequency, 1000, 0.02), `${when}: channel 1 reads ${c1.frequency} Hz, not 1 kHz`);
  check(near(c1.vpp, 3, 0.1), `${when}: channel 1 reads ${c1.vpp} Vpp, not 3`);
  check(near(c2.frequency, 2500, 0.02), `${when}: channel 2 reads ${c2.frequency} Hz, not 2.5 kHz`);
  check(near(c2.vpp, 1.2, 0.2), `${when}: channel 2 reads ${c2.vpp} Vpp, not 1.2`);
}

// Pixels of the grid grey and of each trace colour on the canvas.
const colourCounts = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const counts = { grid: 0, ch1: 0, ch2: 0 };
  for (let i = 0; i < data.length; i += 4) {
    const rgb = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    if (rgb === 0x646464) counts.grid++;
    else if (rgb === 0xffdc00) counts.ch1++;
    else if (rgb === 0x00c8ff) counts.ch2++;
  }
  return counts;
});

export async function endToEnd(browser, viewer, { screenshot, slow = 1 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.url()}: ${r.status()}`); });
  const commands = [];
  page.on('request', (r) => { if (r.method() === 'POST') commands.push(r.postData()); });
  await page.goto(viewer.url, { waitUntil: 'load' });

  // Live frames.
  await waitFor(() => page.evaluate(() => window.viewer.frames >= 3), 20000 * slow, 'first frames');
  const before = await page.evaluate(() => window.viewer.frames);
  await sleep(1000);
  const after = await page.evaluate(() => window.viewer.frames);
  check(after - before >= 5, `only ${after - before} frames in a second`);

  // Autoset, then the readouts follow the signals.
  const start = await readouts(page);
  await page.click('#autoset');
  const autoset = await settledReadouts(page, (r) => r.autosets > start.autosets &&
    r.frame > start.frame + 3, 30000 * slow, 'frames after autoset');
  checkSignals(autoset, 'after autoset');
  check(JSON.parse(commands[0]).action === 'autoset', 'the autoset button sent ' + commands[0]);

  // Time base and V/div from the controls.
  await page.select('#timebase', '16');
  let r = await settledReadouts(page, (x) => x.timePerDiv === 1e-3 && x.settings.timebase === 16,
    10000 * slow, 'time base 1 ms/div');
  await sleep(300);
  r = await readouts(page);
  checkSignals(r, 'at 1 ms/div');
  await page.select('[data-channel=ch1] [data-field=vdiv]', '2');
  r = await settledReadouts(page, (x) => x.channels[0].vdiv === 2, 10000 * slow, 'channel 1 at 2 V/div');
  await sleep(300);
  r = await readouts(page);
  checkSignals(r, 'at 2 V/div');
  check(r.triggered === true, 'the record is not triggered');
  check(Math.abs(r.channels[0].mean) < 0.1, `channel 1's mean is ${r.channels[0].mean} V`);

  // What the SDK drew: the grid and both traces.
  const counts = await colourCounts(page);
  check(counts.grid > 500, `grid pixels: ${counts.grid}`);
  check(counts.ch1 > 300 && counts.ch2 > 300, `trace pixels: ${JSON.stringify(counts)}`);

  // A second tab sees the settings the first one makes.
  const other = await browser.newPage();
  await other.goto(viewer.url, { waitUntil: 'load' });
  await waitFor(() => other.evaluate(() => window.viewer.frames > 0), 10000 * slow, 'frames in tab 2');
  await page.select('#timebase', '17');
  await waitFor(() => other.evaluate(() => document.getElementById('timebase').value === '17'),
    10000 * slow, 'the time base in the other tab');
  await other.close();

  // Keyboard: space stops and runs, `a` runs autoset.
  await page.focus('#screen');
  await page.keyboard.press('Space');
  await waitFor(async () => (await readouts(page)).settings.running === false, 10000 * slow, 'stop by space');
  const stopped = await page.evaluate(() => window.viewer.frames);
  await sleep(500);
  const stillStopped = await readouts(page);
  check(stillStopped.settings.running === false, 'running again without a key');
  await page.keyboard.press('Space');
  await waitFor(() => page.evaluate((n) => window.viewer.frames > n + 3 && window.viewer.readouts.settings.running, stopped),
    10000 * slow, 'run by space');
  const sent = commands.length;
  await page.keyboard.press('a');
  await waitFor(() => commands.length > sent, 5000, 'a command from the a key');
  check(JSON.parse(commands[sent]).action === 'autoset', 'the a key sent ' + commands[sent]);
  const last = await readouts(page);
  await settledReadouts(page, (x) => x.autosets > last.autosets, 30000 * slow, 'autoset from the a key');

  // Downloads: the screen as PNG (made by the page), the records as CSV.
  const downloads = mkdtempSync(join(tmpdir(), 'scope-view-downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.click('#save-png');
  const png = await waitFor(() => readdirSync(downloads).find((f) => f === 'screen.png'), 10000, 'screen.png');
  const bytes = readFileSync(join(downloads, png));
  check(bytes.subarray(1, 4).toString() === 'PNG', 'screen.png is not a PNG');
  rmSync(downloads, { recursive: true, force: true });
  const csv = await page.evaluate(async () => (await fetch('/api/records.csv')).text());
  const lines = csv.trim().split('\n');
  check(lines[0] === 'time_s,ch1_V,ch2_V', 'CSV header: ' + lines[0]);
  const rows = lines.slice(1).map((l) => l.split(',').map(Number));
  check(rows.length >= 10240, `CSV rows: ${rows.length}`);
  const ch1 = rows.map((x) => x[1]);
  const span = Math.max(...ch1) - Math.min(...ch1);
  check(near(span, 3, 0.1), `CSV channel 1 spans ${span} V`);
  check(rows[0][0] < 0 && rows[rows.length - 1][0] > 0, 'CSV times do not run through the trigger');

  // Every mode runs live: frames keep coming with the mode's settings.
  const modes = [
    [{ roll: true, timebase: 20 }, (x) => x.settings.roll && x.triggered === null],
    [{ roll: false, xy: true, timebase: 16 }, (x) => x.settings.xy],
    [{ xy: false, alternate: true }, (x) => x.settings.alternate],
    [{ alternate: false, softTrigger: true, record: '32k', timebase: 16 }, (x) => x.settings.softTrigger],
    [{ softTrigger: false, record: '10k', sweep: 'normal' }, (x) => x.settings.sweep === 'normal'],
  ];
  for (const [command, applied] of modes) {
    check(await page.evaluate((c) => window.viewer.send(c), command), 'refused: ' + JSON.stringify(command));
    const first = await settledReadouts(page, applied, 10000 * slow, JSON.stringify(command));
    await settledReadouts(page, (x) => applied(x) && x.frame >= first.frame + 3, 10000 * slow,
      'frames in ' + JSON.stringify(command));
    if (command.xy) {
      const xyPixels = await page.evaluate(() => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] === 0x64 && d[i + 1] === 0xfa && d[i + 2] === 0xfa) n++;
        return n;
      });
      check(xyPixels > 100, `XY pixels: ${xyPixels}`);
    }
  }
  await page.evaluate(() => window.viewer.send({ sweep: 'auto' }));

  if (screenshot) {
    await page.select('#timebase', '16');
    await settledReadouts(page, (x) => x.settings.timebase === 16 && x.fps > 20, 10000 * slow,
      'a steady frame rate for the screenshot');
    await page.evaluate(() => window.scrollTo(0, 0)); // the steps above scrolled to their controls
    await sleep(500);
    await page.screenshot({ path: screenshot });
  }
  check(errors.length === 0, 'page errors and failed requests: ' + errors.join('; '));
  await page.close();
  return { fps: r.fps };
}
