// Cursors: the time cursors dragged onto two rising crossings of channel 1's
// 1 kHz sine a period apart read dt = 1 ms and 1/dt = 1 kHz, and the sine's
// 0 V at both; the volt cursors dragged to its peaks read its 3 Vpp; stopped,
// they stay on the held record when the time base changes.
import { check, waitFor } from './viewer.mjs';
import { drag, frameWhere, near, openPage, readouts, send, shown, text, xOf, yOf } from './page_steps.mjs';

const PERIOD = 1e-3;

export async function cursors(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { action: 'run', timebase: 15, trigger: { source: 'ch1', position: 50, level: 0, slope: 'rising' },
      ch1: { vdiv: 1, position: 0 }, zoom: { factor: 1, pan: 0 } });
    await frameWhere(page, (r) => r.settings.timebase === 15 && r.timePerDiv === 4e-4 && r.view.traces.ch1.position === 128,
      10000 * slow, 'the sine at 400 us/div');
    // The cursors come on where the screen shows them; then each is dragged.
    await page.click('[data-axis=time] [data-field=on]');
    await page.click('[data-axis=ch1] [data-field=on]');
    let r = await frameWhere(page, (x) => x.cursors.time && x.cursors.ch1, 10000 * slow, 'the cursors on');
    const y = Math.round(await yOf(page, 'ch1', 0));
    const targets = [['a', 0], ['b', PERIOD]];
    for (const [key, t] of targets) {
      const from = Math.round(await xOf(page, r.cursors.time[key]));
      await drag(page, [from, y + 40], [Math.round(await xOf(page, t)), y + 40]);
    }
    for (const [key, v] of [['a', 1.5], ['b', -1.5]]) {
      const from = Math.round(await yOf(page, 'ch1', r.cursors.ch1[key]));
      const x = Math.round(await xOf(page, PERIOD / 4) + 60);
      await drag(page, [x, from], [x, Math.round(await yOf(page, 'ch1', v))]);
    }
    r = await waitFor(async () => {
      const x = await readouts(page);
      return x.cursors.time && near(x.cursors.time.delta, PERIOD, 0.02) && near(x.cursors.ch1.delta, -3, 0.05) && x;
    }, 10000 * slow, "the dragged cursors").catch(async (e) => { console.log(JSON.stringify((await readouts(page)).cursors), JSON.stringify((await readouts(page)).settings.cursors)); throw e; });
    const pixel = (r.view.time.right - r.view.time.left) / r.view.plot.width;
    check(Math.abs(r.cursors.time.delta - PERIOD) <= 2 * pixel, `dt ${r.cursors.time.delta} s, not ${PERIOD}`);
    check(near(r.cursors.time.inverse, 1 / PERIOD, 0.02), `1/dt ${r.cursors.time.inverse} Hz`);
    for (const v of r.cursors.time.values.ch1)
      check(Math.abs(v) < 0.2, `channel 1 at the cursors on its crossings reads ${v} V`);
    // What the page shows of them.
    const line = await text(page, '#ro-cursors-time');
    check(near(shown(line.split('Δt')[1]), PERIOD, 0.02) && near(shown(line.split('1/Δt')[1]), 1e3, 0.02),
      'the cursor readout says ' + line);

    // Stopped, the time base changes and the held record keeps its cursors.
    await send(page, { action: 'stop' });
    const held = await frameWhere(page, (x) => !x.settings.running, 10000 * slow, 'stop');
    const before = await xOf(page, held.cursors.time.a);
    await page.select('#timebase', '13');
    const after = await frameWhere(page, (x) => x.settings.timebase === 13, 10000 * slow, 'time base 13 while stopped');
    check(after.timePerDiv === 4e-4 && after.cursors.time.delta === held.cursors.time.delta &&
      await xOf(page, after.cursors.time.a) === before, 'the cursors left the held record');
    page.checkErrors();
    return `dragged cursors read dt ${(r.cursors.time.delta * 1e3).toFixed(4)} ms and ` +
      `${r.cursors.time.inverse.toFixed(1)} Hz on a 1 kHz sine, dV ${r.cursors.ch1.delta.toFixed(3)} V on 3 Vpp; ` +
      'they stay on the held record';
  } finally {
    await page.evaluate(() => window.viewer.send({ action: 'run', timebase: 15,
      cursors: { time: { on: false }, ch1: { on: false } }, ch1: { position: 2 } }));
    await page.close();
  }
}
