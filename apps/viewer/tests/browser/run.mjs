// Runs the browser, bad-input and load tests against one scope-view.
//   node run.mjs --program PATH [--wine PREFIX] [--screenshot PNG]
import { parseArgs } from 'node:util';
import { badInput } from './bad_input.mjs';
import { endToEnd } from './e2e.mjs';
import { load } from './load.mjs';
import { check, launchBrowser, startViewer } from './viewer.mjs';

const { values } = parseArgs({ options: { program: { type: 'string' }, wine: { type: 'string' },
  screenshot: { type: 'string' } } });
const maxStreams = 40;
const name = values.wine ? 'scope-view.exe under Wine' : 'scope-view';
const viewer = await startViewer({ program: values.program, wine: values.wine,
  args: ['--instant', '--seed', '1', '--max-streams', String(maxStreams)] });
const browser = await launchBrowser();
let ok = false;
try {
  const slow = values.wine ? 3 : 1;
  const e2e = await endToEnd(browser, viewer, { screenshot: values.screenshot, slow });
  console.log(`${name}: browser test passed (${e2e.fps.toFixed(1)} fps at 2 V/div, 1 ms/div)`);
  const bad = await badInput(viewer);
  console.log(`${name}: bad input: ${bad.join(', ')}`);
  // Under Wine one wineserver carries every socket: streams share fewer frames.
  const l = await load(viewer, { maxStreams, minShare: values.wine ? 0.05 : 0.5 });
  console.log(`${name}: load: ${l.streams} streams + ${l.commands} commands in ${l.seconds.toFixed(1)} s: ` +
    `${l.idleFps.toFixed(1)} frames/s idle, ${l.loadedFps.toFixed(1)} under load, ` +
    `at least ${l.leastFramesPerStream} of ${l.framesMade} frames per stream; ` +
    `stream ${maxStreams + 1} refused with 503`);
  ok = true;
} finally {
  await browser.close();
  const e = await viewer.stop();
  if (ok) check(e.code === 0, `scope-view ended with ${JSON.stringify(e)} when told to stop`);
  if (ok) console.log(`${name}: stopped cleanly`);
}
