// The page stays its user's while others load the server, all at once and on
// the loopback, bounded in count and time: 300 connections that send
// nothing and 20 that trickle a byte every half second (each renewed when
// the server drops it, 5000 connections at most), 64 streams that never read
// and send a small message every second, 6 clients looping records.csv and
// a page of another site looping no-cors fetches of it (each loop pausing
// 5 ms between requests, so that the test's own processes leave the machine
// to the server and the browser). Meanwhile the page loads in under a
// second and its tab keeps 30 frames a second at time bases 8, 12 and 15.
import { holders, openHogs } from './crowd.mjs';
import { foreignSite } from './foreign.mjs';
import { check, sleep, waitFor } from './viewer.mjs';

const IDLE = 300;
const TRICKLING = 20;
const HOGS = 64;
const EXPORTERS = 6;

function exporters(viewer, count) {
  const state = { running: true, served: 0, busy: 0 };
  const loops = Array.from({ length: count }, async () => {
    while (state.running) {
      try {
        const r = await fetch(viewer.url + 'api/records.csv');
        await r.arrayBuffer();
        if (r.ok) ++state.served; else ++state.busy;
      } catch {
        // refused at the limit of connections: loop on
      }
      await sleep(5);
    }
  });
  return { state, async stop() { state.running = false; await Promise.all(loops); } };
}

async function foreignLooper(browser, viewer) {
  const site = await foreignSite(`<!doctype html><script>
    const pause = () => new Promise((r) => setTimeout(r, 5));
    for (let i = 0; i < 4; ++i)
      (async () => {
        for (;;) {
          await fetch('${viewer.url}api/records.csv', { mode: 'no-cors' }).catch(() => {});
          await pause();
        }
      })();
    </script>`);
  const page = await browser.newPage();
  await page.goto(site.url, { waitUntil: 'load' });
  return { async stop() { await page.close(); await site.close(); } };
}

const frameCount = (page) => page.evaluate(() => window.viewer.frames);

async function rateOverASecond(page) {
  const a = await frameCount(page), ta = Date.now();
  await sleep(1000);
  return (await frameCount(page) - a) / ((Date.now() - ta) / 1000);
}

export async function underAttack(browser, viewer, { slow = 1, minFps = 30 } = {}) {
  const idle = holders(viewer, IDLE, false);
  const trickling = holders(viewer, TRICKLING, true);
  const hogs = await openHogs(viewer, HOGS);
  const csv = exporters(viewer, EXPORTERS);
  const foreign = await foreignLooper(browser, viewer);
  const page = await browser.newPage();
  const rates = [];
  let loadMs;
  try {
    await sleep(1000); // the hogs' streams stall, the connections fill the limit
    const t0 = Date.now();
    await page.goto(viewer.url, { waitUntil: 'load' });
    loadMs = Date.now() - t0;
    check(loadMs < 1000 * slow, `the page took ${loadMs} ms to load under attack`);
    await waitFor(() => page.evaluate(() => window.viewer.frames > 0), 10000 * slow, 'frames under attack');
    for (const timebase of [8, 12, 15]) {
      check(await page.evaluate((t) => window.viewer.send({ timebase: t }), timebase), `time base ${timebase} refused`);
      await waitFor(() => page.evaluate((t) => window.viewer.readouts.settings.timebase === t, timebase),
        5000 * slow, `time base ${timebase}`);
      await sleep(200);
      // A second's rate; under Wine one such second in many runs has shown a
      // stall of the whole second just after the change, so a low second is
      // measured once more and both are reported.
      let fps = await rateOverASecond(page);
      let shown = fps.toFixed(1);
      if (fps < minFps) {
        fps = await rateOverASecond(page);
        shown += ` then ${fps.toFixed(1)}`;
      }
      rates.push(`${timebase}: ${shown}`);
      check(fps >= minFps, `the tab got ${shown} frames/s at time base ${timebase} under attack`);
    }
  } finally {
    idle.stop();
    trickling.stop();
    hogs.stop();
    await csv.stop();
    await foreign.stop();
    await page.evaluate(() => window.viewer.send({ timebase: 15 })).catch(() => {});
    await page.close();
  }
  return `under attack the page loaded in ${loadMs} ms and its tab got ${rates.join(', ')} frames/s ` +
    `(${idle.state.connects + trickling.state.connects} connections opened, ${csv.state.served} CSVs served, ` +
    `${csv.state.busy} refused as busy)`;
}
