// Runs the browser, bad-input and load tests against one scope-view.
//   node run.mjs --program PATH [--wine PREFIX] [--screenshot PNG] [--only STEP,...]
import { parseArgs } from 'node:util';
import { underAttack } from './attacks.mjs';
import { averaging } from './averaging.mjs';
import { badInput } from './bad_input.mjs';
import { cursors } from './cursors.mjs';
import { history } from './history.mjs';
import { mathTrace } from './math.mjs';
import { measurePanel } from './measure_panel.mjs';
import { picture, showcase } from './picture.mjs';
import { setups } from './setup.mjs';
import { spectrum } from './spectrum.mjs';
import { zoom } from './zoom.mjs';
import { commandsStay } from './commands.mjs';
import { recordsHoldSamples } from './csv.mjs';
import { numberFormats } from './format.mjs';
import { idleCrowd, streamHogs } from './crowd.mjs';
import { endToEnd } from './e2e.mjs';
import { foreignRequests, framing } from './foreign_pages.mjs';
import { heldRecord } from './held.mjs';
import { keys } from './keys.mjs';
import { load } from './load.mjs';
import { realTimeRoll, secondSignal } from './realtime.mjs';
import { steadyReadouts } from './readouts.mjs';
import { rollMode } from './roll.mjs';
import { commandLine } from './options.mjs';
import { scpiAndPage } from './scpi.mjs';
import { check, launchBrowser, startViewer } from './viewer.mjs';

const { values } = parseArgs({ options: { program: { type: 'string' }, wine: { type: 'string' },
  screenshot: { type: 'string' }, only: { type: 'string' } } });
const maxStreams = 40;
const fewConnections = 64;
const name = values.wine ? 'scope-view.exe under Wine' : 'scope-view';
// Under Wine every wait takes longer.
const slow = values.wine ? 3 : 1;

// The screen's features, each driven as a person would.
const features = Object.fromEntries(Object.entries({ cursors, measure: measurePanel, spectrum,
  math: mathTrace, averaging, zoom, history, setups })
  .map(([step, feature]) => [step, (browser, viewer) => feature(browser, viewer, { slow })]));

const steps = {
  async e2e(browser, viewer) {
    const e2e = await endToEnd(browser, viewer, { screenshot: values.screenshot, slow });
    return `browser test passed (${e2e.fps.toFixed(1)} fps at 2 V/div, 1 ms/div)`;
  },
  async commands(browser, viewer) {
    await commandsStay(browser, viewer, { slow });
    return 'commands stay accepted during autoset, a burst and a single capture; Single stops, Run resumes';
  },
  async held(browser, viewer) {
    await heldRecord(browser, viewer, { slow });
    return 'a held record keeps its settings for readouts, CSV and picture';
  },
  async csv(browser, viewer) {
    return `records.csv holds samples only: ${(await recordsHoldSamples(browser, viewer, { slow })).join(', ')}`;
  },
  async roll(browser, viewer) {
    const r = await rollMode(browser, viewer, { slow });
    return `roll: from time base 19 only, ${r.rate} S/s at 10 ms/div, ${r.partial} part-filled frames measured ` +
      'over their samples, 7.3 kHz flagged as aliased';
  },
  async readouts(browser, viewer) {
    return await steadyReadouts(browser, viewer, { slow });
  },
  async keys(browser, viewer) {
    return await keys(browser, viewer, { slow });
  },
  async picture(browser, viewer) {
    const made = await picture(browser, viewer, { slow });
    if (!values.screenshot) return made;
    const path = values.screenshot.replace(/(\.png)?$/, '-features.png');
    return `${made}; ${await showcase(browser, viewer, { path, slow })}`;
  },
  ...features,
  async foreign(browser, viewer) {
    return `${await framing(browser, viewer, { slow })}; ${await foreignRequests(browser, viewer)}`;
  },
  async bad(browser, viewer) {
    return `bad input: ${(await badInput(viewer)).join(', ')}`;
  },
  async hogs(browser, viewer) {
    return await streamHogs(viewer, { slow });
  },
  async attacks(browser, viewer) {
    return await underAttack(browser, viewer, { slow });
  },
  async load(browser, viewer) {
    // Under Wine one wineserver carries every socket: streams share fewer frames.
    const l = await load(viewer, { maxStreams, minShare: values.wine ? 0.05 : 0.5 });
    return `load: ${l.streams} streams + ${l.commands} commands in ${l.seconds.toFixed(1)} s: ` +
      `${l.idleFps.toFixed(1)} frames/s idle, ${l.loadedFps.toFixed(1)} under load, ` +
      `at least ${l.leastFramesPerStream} of ${l.framesMade} frames per stream; ` +
      `stream ${maxStreams + 1} took the place of one that reads nothing, the next refused with 503`;
  },
  async scpi(browser, viewer) {
    return `SCPI: ${await scpiAndPage(browser, viewer, { slow })}`;
  },
};
// The viewers the steps run on, one after another: each step on the first
// of them that has it.
const viewers = [
  { args: ['--instant', '--seed', '1', '--max-streams', String(maxStreams), '--scpi', '0'], steps },
  // Captures that take their real time; few connections.
  { args: ['--seed', '1', '--max-connections', String(fewConnections)], steps: {
    async realtime(browser, viewer) {
      return `real time: roll at ${(await realTimeRoll(browser, viewer, { slow })).join(', ')}`;
    },
    async idle(browser, viewer) {
      return await idleCrowd(viewer, { slow, limit: fewConnections });
    },
  } },
  // Reads that take 100 ms each: autoset holds the acquisition thread for
  // seconds. The step ends the viewer.
  { args: ['--instant', '--sim', 'slowread=100'], ends: true, steps: {
    async signals(browser, viewer) {
      return await secondSignal(viewer, { slow });
    },
  } },
];
// On scope-views of their own.
const ownSteps = {
  async format() {
    return numberFormats();
  },
  async options(browser) {
    return await commandLine(browser, { program: values.program, wine: values.wine });
  },
};
const all = Object.assign({ ...ownSteps }, ...viewers.map((v) => v.steps));
const chosen = values.only ? values.only.split(',') : Object.keys(all);
for (const step of chosen) check(all[step], `no step ${step} (${Object.keys(all).join(', ')})`);

async function runSteps(browser, viewer, names) {
  for (const step of names) {
    const t0 = Date.now();
    const said = await all[step](browser, viewer);
    console.log(`${name}: ${said} [${((Date.now() - t0) / 1000).toFixed(1)} s]`);
  }
}

const browser = await launchBrowser();
try {
  for (const v of viewers) {
    const names = chosen.filter((s) => v.steps[s]);
    if (!names.length) continue;
    const viewer = await startViewer({ program: values.program, wine: values.wine, args: v.args });
    let ok = false;
    try {
      await runSteps(browser, viewer, names);
      ok = true;
    } finally {
      if (!v.ends) {
        const e = await viewer.stop();
        if (ok) check(e.code === 0, `scope-view ended with ${JSON.stringify(e)} when told to stop`);
      }
    }
  }
  for (const step of chosen.filter((s) => ownSteps[s])) await runSteps(browser, null, [step]);
  console.log(`${name}: stopped cleanly`);
} finally {
  await browser.close();
}
