// Roll mode: offered from time base 19 only, its readouts at the rate it
// runs (50 steps a division: 5 kS/s at 10 ms/div), a new roll measured over
// the entries filled so far, a signal above half the roll rate flagged as
// aliased, the CSV of the filled entries at the roll's spacing. Channel 1 is
// the simulator's 3 Vpp sine.
import { fetchRecords, period } from './records.mjs';
import { check, keepFrames, waitFor } from './viewer.mjs';

const near = (value, expected, tolerance) => Math.abs(value - expected) <= Math.abs(expected) * tolerance;
const sent = (page, command) => page.evaluate((c) => window.viewer.send(c), command);
const send = async (page, command) => check(await sent(page, command), 'refused: ' + JSON.stringify(command));
const readouts = (page) => page.evaluate(() => window.viewer.readouts);

// Readouts of the frames while a new roll fills, up to the first full one.
async function filling(page, command, ms) {
  const kept = await keepFrames(page);
  try {
    await send(page, command);
    return await waitFor(async () => {
      const frames = (await kept.taken()).filter((r) => r.rollFilled !== undefined);
      return frames.some((r) => r.rollFilled === 501) && frames;
    }, ms, 'a full roll');
  } finally {
    await kept.stop();
  }
}

export async function rollMode(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  try {
    await send(page, { timebase: 15, roll: false, ch1: { vdiv: 1, position: 0 }, generator: { ch1: { frequency: 1000 } } });
    for (const timebase of [0, 10, 18])
      check(!(await sent(page, { timebase, roll: true })), `roll accepted at time base ${timebase}`);
    await waitFor(() => page.$eval('#roll', (e) => e.disabled), 5000, 'the roll box disabled at 400 us/div');

    const frames = await filling(page, { timebase: 19, roll: true }, 20000 * slow);
    const partial = frames.filter((r) => r.rollFilled > 50 && r.rollFilled < 501);
    check(partial.length > 0, `no frame of a part-filled roll among ${frames.map((r) => r.rollFilled)}`);
    for (const r of partial) {
      const c = r.channels[0];
      check(near(c.vpp, 3, 0.1) && Math.abs(c.mean) < 0.2, `a roll filled to ${r.rollFilled} of 501 ` +
        `reads ${c.vpp} Vpp, mean ${c.mean} V`);
    }
    const full = frames[frames.length - 1];
    check(full.sampleRate === 5000, `the roll at 10 ms/div reads ${full.sampleRate} S/s`);
    check(near(full.channels[0].frequency, 1000, 0.02) && !full.channels[0].aliased,
      `the 1 kHz sine reads ${full.channels[0].frequency} Hz (aliased ${full.channels[0].aliased})`);
    check(await page.$eval('#timebase option[value="12"]', (e) => e.disabled), 'time base 12 offered while rolling');

    const rows = await fetchRecords(page);
    check(rows.length === 501, `the roll's CSV has ${rows.length} rows`);
    check(near(rows[1][0] - rows[0][0], 1 / 5000, 1e-6) && rows[rows.length - 1][0] === 0,
      `the roll's CSV times: ${rows[0][0]} .. ${rows[rows.length - 1][0]} s`);
    check(near(period(rows, 1), 1e-3, 0.02), `the roll's CSV period is ${period(rows, 1)} s`);

    await send(page, { generator: { ch1: { frequency: 7300 } } });
    const alias = await waitFor(async () => {
      const r = await readouts(page);
      return near(r.channels[0].frequency, 7300, 0.02) ? r : null;
    }, 10000 * slow, 'the 7.3 kHz sine');
    check(alias.channels[0].aliased, '7.3 kHz at a 5 kS/s roll is not flagged as aliased');
    check(await page.$eval('#ro-freq1', (e) => e.classList.contains('aliased')), 'the page does not show the alias');
    return { rate: full.sampleRate, partial: partial.length };
  } finally {
    await page.evaluate(() => window.viewer.send({ roll: false, timebase: 15, ch1: { position: 2 },
      generator: { ch1: { frequency: 1000 } } }));
    await page.close();
  }
}
