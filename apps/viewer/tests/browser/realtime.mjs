// On a scope-view whose simulated captures take their real time: roll mode
// at 10 and 20 ms/div reads a 250 Hz sine right, at the rate the roll runs
// (at most the pace of 50 steps a division: lower where a step takes longer);
// a second Ctrl-C ends a stop that waits for autoset at once.
import { check, sleep, waitFor } from './viewer.mjs';

const near = (value, expected, tolerance) => Math.abs(value - expected) <= Math.abs(expected) * tolerance;

export async function realTimeRoll(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  const seen = [];
  try {
    await page.evaluate(() => window.viewer.send({ generator: { ch1: { frequency: 250 } } }));
    for (const timebase of [19, 20]) {
      check(await page.evaluate((t) => window.viewer.send({ timebase: t, roll: true }), timebase),
        `roll refused at time base ${timebase}`);
      const pace = timebase === 19 ? 5000 : 2500;
      // A full roll and then some: 501 steps take 0.1 s at 5 kS/s.
      await sleep(1000 * slow);
      const r = await waitFor(async () => {
        const x = await page.evaluate(() => window.viewer.readouts);
        return x.settings.timebase === timebase && x.settings.roll && (x.rollFilled ?? 501) === 501 ? x : null;
      }, 10000 * slow, `a full roll at time base ${timebase}`);
      const c = r.channels[0];
      check(near(c.frequency, 250, 0.02), `roll at time base ${timebase} reads ${c.frequency} Hz`);
      check(r.sampleRate > 0 && r.sampleRate <= pace * 1.02, `roll at time base ${timebase} reads ${r.sampleRate} S/s`);
      // Where a step takes longer than the pace, the roll may run too slowly for the sine.
      check(c.aliased === 250 > r.sampleRate / 2,
        `250 Hz at a roll of ${r.sampleRate} S/s ${c.aliased ? 'is' : 'is not'} flagged as aliased`);
      seen.push(`${timebase}: ${c.frequency.toFixed(1)} Hz at ${Math.round(r.sampleRate)} S/s` +
        (c.aliased ? ' (aliased)' : ''));
      await page.evaluate(() => window.viewer.send({ roll: false }));
    }
  } finally {
    await page.close();
  }
  return seen;
}

// Autoset's trials take their real time here, seconds in all: a stop waits
// for them, unless a second signal comes. This ends the viewer.
export async function secondSignal(viewer, { slow = 1 } = {}) {
  await fetch(viewer.url + 'api/command', { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: '{"action":"autoset"}' });
  await sleep(500);
  viewer.signal();
  const first = await Promise.race([viewer.exited, sleep(300).then(() => null)]);
  check(!first, 'the first signal ended scope-view during autoset: nothing left to show');
  const t0 = Date.now();
  viewer.signal();
  const e = await Promise.race([viewer.exited, sleep(1000 * slow).then(() => null)]);
  check(e, `a second signal did not end scope-view within ${1000 * slow} ms`);
  return `a second signal ended a stop waiting for autoset in ${Date.now() - t0} ms`;
}
