// The readouts hold still: channel 2's frequency with about 1.8 periods of
// its square on screen (1.8 kHz at 100 us/div, its phase moving from one
// capture to the next against channel 1's trigger) is read in every frame.
// A channel switched off is not measured.
import { check, keepFrames, waitFor } from './viewer.mjs';

const near = (value, expected, tolerance) => Math.abs(value - expected) <= Math.abs(expected) * tolerance;
const send = async (page, command) =>
  check(await page.evaluate((c) => window.viewer.send(c), command), 'refused: ' + JSON.stringify(command));

// The readouts of `count` frames that pass `settled`, but the first two: a
// frame carries the settings in force when it goes out, and the first may
// have been captured before.
async function frames(page, settled, count, ms) {
  const kept = await keepFrames(page);
  try {
    return await waitFor(async () => {
      const ok = (await kept.taken()).filter(settled).slice(2);
      return ok.length >= count && ok;
    }, ms, `${count} frames`);
  } finally {
    await kept.stop();
  }
}

export async function steadyReadouts(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  try {
    await send(page, { timebase: 13, trigger: { source: 'ch1', position: 50 }, generator: { ch2: { frequency: 1800 } } });
    const seen = await frames(page, (r) => r.settings.timebase === 13 &&
      r.settings.generator.ch2.frequency === 1800, 40, 20000 * slow);
    const read = seen.map((r) => r.channels[1].frequency);
    const missing = read.filter((f) => !(f > 0)).length;
    check(missing === 0, `channel 2's frequency missing in ${missing} of ${read.length} frames`);
    const wrong = read.filter((f) => !near(f, 1800, 0.03));
    check(wrong.length === 0, `channel 2 reads ${wrong.slice(0, 5).join(', ')} Hz, not 1.8 kHz`);

    await page.click('[data-channel=ch2] [data-field=enabled]');
    const switchedOff = await frames(page, (r) => r.settings.ch2.enabled === false, 4, 10000 * slow);
    for (const r of switchedOff) {
      const c = r.channels[1];
      check(c.frequency === null && c.vpp === null && c.mean === null,
        `channel 2 switched off reads ${c.frequency} Hz, ${c.vpp} Vpp, mean ${c.mean} V`);
    }
    const shown = await page.evaluate(() => ['ro-freq2', 'ro-vpp2', 'ro-mean2'].map((id) =>
      document.getElementById(id).textContent));
    check(shown.every((t) => t === '-'), `channel 2 switched off shows ${shown.join(', ')}`);
    return `channel 2 read in ${read.length} of ${read.length} frames at 1.8 periods, not measured when off`;
  } finally {
    await page.evaluate(() => window.viewer.send({ timebase: 15, ch2: { enabled: true },
      generator: { ch2: { frequency: 2500 } } }));
    await page.close();
  }
}
