// records.csv holds only entries that hold samples: at the fast time bases,
// whose expansion fills only part of a 32K record, no row carries the 0 of
// an entry the expansion left empty (channel 1 at 1 V/div with 0 V two
// divisions up: code 0 is -6 V, far below the 3 Vpp sine).
import { fetchRecords } from './records.mjs';
import { check, waitFor } from './viewer.mjs';

const send = async (page, command) =>
  check(await page.evaluate((c) => window.viewer.send(c), command), 'refused: ' + JSON.stringify(command));

export async function recordsHoldSamples(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  const results = [];
  try {
    await send(page, { ch1: { vdiv: 1, position: 2 }, generator: { ch1: { frequency: 10e6 } } });
    for (const [timebase, position] of [[0, 50], [1, 50], [2, 0], [3, 100], [4, 50], [4, 0]]) {
      await send(page, { timebase, trigger: { position } });
      await waitFor(async () => {
        const r = await page.evaluate(() => window.viewer.readouts);
        return r.settings.timebase === timebase && r.settings.trigger.position === position && r.frame;
      }, 10000 * slow, `time base ${timebase}`);
      // The frame after the one that reads the settings was captured with them.
      const first = await page.evaluate(() => window.viewer.readouts.frame);
      await waitFor(() => page.evaluate((n) => window.viewer.readouts.frame > n, first), 10000 * slow, 'a frame');
      const rows = await fetchRecords(page);
      const empty = rows.filter((r) => r[1] <= -5.9).length;
      check(empty === 0, `time base ${timebase}, ${position} %: ${empty} of ${rows.length} CSV rows at code 0`);
      check(rows.length >= 10000, `time base ${timebase}: only ${rows.length} rows`);
      results.push(`${timebase}/${position} %: ${rows.length} rows`);
    }
  } finally {
    await page.evaluate(() => window.viewer.send({ timebase: 15, trigger: { position: 50 },
      generator: { ch1: { frequency: 1000 } } }));
    await page.close();
  }
  return results;
}
