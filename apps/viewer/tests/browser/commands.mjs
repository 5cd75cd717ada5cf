// Commands stay accepted: commands sent while autoset runs, in a burst with
// autosets among them, and a command sent during a single capture leave the
// settings as the commands said (autoset chooses only the fields no command
// set after it was asked for). A single capture ends in STOP, and Run
// returns to the sweep before it.
import { check, sleep, waitFor } from './viewer.mjs';

const state = (page) => page.evaluate(async () => (await fetch('/api/state')).json());
const send = async (page, command) =>
  check(await page.evaluate((c) => window.viewer.send(c), command), 'refused: ' + JSON.stringify(command));

// 200 commands with 5 autosets among them, sent in well under the 2.3 s
// that autoset's trials of 50 ms take: all but the first 20 arrive while
// autoset runs. The last sets fields autoset never touches and the time base.
async function burst(page, slow) {
  const before = (await state(page)).readouts.autosets;
  for (let i = 0; i < 199; ++i) {
    if (i % 40 === 20) await send(page, { action: 'autoset' });
    await send(page, { timebase: 11 + (i % 13), trigger: { position: i % 101 } });
  }
  const last = { ch1: { coupling: 'ac' }, trigger: { level: 0.7, position: 42 }, record: '32k',
    interpolation: 'step', timebase: 20 };
  await send(page, last);
  await waitFor(async () => (await state(page)).readouts.autosets >= before + 5, 60000 * slow,
    'the five autosets of the burst');
  const s = (await state(page)).settings;
  check(s.ch1.coupling === 'ac' && s.trigger.level === 0.7 && s.trigger.position === 42 &&
    s.record === '32k' && s.interpolation === 'step' && s.timebase === 20,
  `after the burst the settings are not the last command's ${JSON.stringify(last)}: ${JSON.stringify(s)}`);
}

const frame = (page) => page.evaluate(() => window.viewer.readouts.frame);
const nextFrame = async (page, ms) => {
  const now = await frame(page);
  await waitFor(async () => (await frame(page)) > now, ms, 'a frame');
};

// At time base 23 each read waits for the next capture's pre-trigger part,
// 0.6 s at 20 %. The single capture starts with the first poll after the
// frame that follows the command.
async function duringSingle(page, slow) {
  await send(page, { timebase: 23, sweep: 'auto', trigger: { position: 20, level: 0 } });
  await nextFrame(page, 10000 * slow);
  await nextFrame(page, 10000 * slow);
  await send(page, { action: 'single' });
  await nextFrame(page, 10000 * slow);
  await send(page, { ch2: { coupling: 'ac' }, trigger: { level: 0.3 } });
  await waitFor(async () => (await state(page)).settings.running === false, 20000 * slow,
    'the end of the single capture');
  const s = (await state(page)).settings;
  check(s.ch2.coupling === 'ac' && s.trigger.level === 0.3 && s.timebase === 23,
    'a command sent during a single capture was undone: ' + JSON.stringify(s));
}

// Straight after duringSingle: stopped after one capture in single sweep.
const shownState = (page) => page.evaluate(() => ({ state: document.getElementById('ro-state').textContent,
  fps: document.getElementById('ro-fps').textContent, readouts: window.viewer.readouts }));

async function runAfterSingle(page, slow) {
  // The frame that says so may come a little after the settings.
  await waitFor(async () => (await shownState(page)).state === 'STOP', 5000 * slow, 'STOP').catch(() => {});
  const shown = await shownState(page);
  check(shown.state === 'STOP' && shown.fps === '', `after a single capture the page shows ` +
    `"${shown.state}" "${shown.fps}"`);
  check(shown.readouts.settings.running === false && shown.readouts.fps === 0,
    `after a single capture the frame says running ${shown.readouts.settings.running} at ${shown.readouts.fps} fps`);
  const served = (await state(page)).readouts;
  check(served.settings.running === false && served.fps === 0, '/api/state reads RUN after a single capture');
  await page.click('#run');
  await waitFor(async () => (await state(page)).settings.running, 5000 * slow, 'Run');
  const s = (await state(page)).settings;
  check(s.sweep === 'auto', `Run after Single gave the sweep "${s.sweep}", not auto`);
  for (let i = 0; i < 2; ++i) await nextFrame(page, 10000 * slow);
  check((await state(page)).settings.running, 'Run after Single stopped again');
}

export async function commandsStay(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  await waitFor(() => page.evaluate(() => window.viewer.frames > 0), 20000 * slow, 'first frames');
  try {
    await burst(page, slow);
    await duringSingle(page, slow);
    await runAfterSingle(page, slow);
  } finally {
    await page.evaluate(() => window.viewer.send({ action: 'run', sweep: 'auto', timebase: 15,
      record: '10k', interpolation: 'sinc', ch1: { coupling: 'dc' }, ch2: { coupling: 'dc' },
      trigger: { level: 0, position: 50 } }));
    await page.close();
  }
}
