// A held record keeps the settings it was captured with: stopped on the
// 1 kHz, 3 Vpp sine of channel 1 at 400 us/div and 1 V/div, new time base,
// V/div and position change neither the readouts, nor the CSV, nor the
// picture, while the controls follow the new settings.
import { fetchRecords, period } from './records.mjs';
import { check, sleep, waitFor } from './viewer.mjs';

const near = (value, expected, tolerance) => Math.abs(value - expected) <= Math.abs(expected) * tolerance;
// Whether `settings` holds every field that `change` names.
const holds = (settings, change) => Object.entries(change).every(([k, v]) =>
  typeof v === 'object' ? holds(settings[k], v) : settings[k] === v);
const readouts = (page) => page.evaluate(() => window.viewer.readouts);
const send = async (page, command) =>
  check(await page.evaluate((c) => window.viewer.send(c), command), 'refused: ' + JSON.stringify(command));
const picture = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let h = 0;
  for (let i = 0; i < d.length; i += 4) h = (h * 31 + (d[i] << 16 | d[i + 1] << 8 | d[i + 2])) >>> 0;
  return h;
});

export async function heldRecord(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  try {
    await send(page, { action: 'run', timebase: 15, sweep: 'auto', trigger: { source: 'ch1', position: 50, level: 0 },
      ch1: { vdiv: 1, position: 2 } });
    const live = await waitFor(async () => {
      const r = await readouts(page);
      return r && r.settings.timebase === 15 && r.channels[0].vdiv === 1 && r.settings.ch1.position === 2 &&
        near(r.channels[0].frequency, 1000, 0.02) ? r : null;
    }, 10000 * slow, 'the sine at 400 us/div');
    await send(page, { action: 'stop' });
    const stopped = await waitFor(async () => {
      const r = await readouts(page);
      return r.settings.running === false ? r : null;
    }, 10000 * slow, 'stop');
    const before = { readouts: stopped, picture: await picture(page), period: period(await fetchRecords(page), 1) };
    check(near(before.period, 1e-3, 0.02), `held CSV period ${before.period} s`);

    for (const change of [{ timebase: 12 }, { ch1: { vdiv: 2 } }, { ch1: { position: 0 } }]) {
      await send(page, change);
      const r = await waitFor(async () => {
        const x = await readouts(page);
        return x.frame > before.readouts.frame && holds(x.settings, change) ? x : null;
      }, 10000 * slow, 'the frame after ' + JSON.stringify(change));
      const [was, is] = [before.readouts.channels[0], r.channels[0]];
      const what = 'stopped, after ' + JSON.stringify(change);
      check(is.frequency === was.frequency && is.vpp === was.vpp && is.mean === was.mean && is.vdiv === was.vdiv &&
        r.timePerDiv === before.readouts.timePerDiv && r.sampleRate === before.readouts.sampleRate,
      `${what}: the readouts say ${is.frequency} Hz, ${is.vpp} Vpp, mean ${is.mean} V at ${is.vdiv} V/div, ` +
        `${r.timePerDiv} s/div, not ${was.frequency} Hz, ${was.vpp} Vpp, mean ${was.mean} V at ${was.vdiv} V/div`);
      const p = period(await fetchRecords(page), 1);
      check(p === before.period, `${what}: the CSV's period is ${p} s, not ${before.period}`);
      check(await picture(page) === before.picture, `${what}: the picture changed`);
      check(await page.evaluate(() => document.getElementById('ro-state').textContent) === 'STOP', `${what}: not STOP`);
    }
    check(await page.$eval('#timebase', (e) => e.value) === '12', 'the time base control does not follow the setting');
    check(near(live.channels[0].vpp, 3, 0.1), `channel 1 read ${live.channels[0].vpp} Vpp live`);
  } finally {
    await page.evaluate(() => window.viewer.send({ action: 'run', timebase: 15, ch1: { vdiv: 1, position: 2 } }));
    await page.close();
  }
}
