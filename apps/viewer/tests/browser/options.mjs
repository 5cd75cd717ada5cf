// The command line the viewer shares with the demo: a time base by its time
// per division, the screen up to 4000 pixels, any clock factor above 0
// (every digit of it reaches the simulator), a malformed DSOVESKUSB_SIM
// refused; and the page's tables served by the viewer, not copied into it.
import { check, startViewer } from './viewer.mjs';

async function refused(options, args, environment, mentions) {
  let said = '';
  try {
    const viewer = await startViewer({ ...options, args, environment });
    await viewer.stop();
  } catch (e) {
    said = e.message;
  }
  check(/ended \(2\)/.test(said) && mentions.test(said),
    `scope-view ${args.join(' ')} ${JSON.stringify(environment)} was not refused as a usage error: ${said}`);
}

export async function commandLine(browser, { program, wine }) {
  const viewer = await startViewer({ program, wine,
    args: ['--instant', '--timebase', '400us', '--size', '4000x300', '--clock', '0.0000001'] });
  try {
    const state = await (await fetch(viewer.url + 'api/state')).json();
    check(state.settings.timebase === 15, `--timebase 400us started at time base ${state.settings.timebase}`);
    const tables = state.instrument;
    check(tables.voltsPerDivision.length === 9 && tables.timeBases.length === 25,
      `the instrument's tables: ${JSON.stringify(tables).slice(0, 200)}`);
    const page = await browser.newPage();
    try {
      await page.goto(viewer.url);
      await page.waitForFunction(() => window.viewer.frames > 0, { timeout: 30000 });
      const shown = await page.evaluate(() => ({
        timeBases: [...document.querySelectorAll('#timebase option')].map((o) => o.textContent),
        ranges: [...document.querySelector('[data-field=vdiv]').options].map((o) => Number(o.value)),
        width: document.getElementById('screen').width,
      }));
      check(JSON.stringify(shown.timeBases) === JSON.stringify(tables.timeBases.map((t) => t.label + '/div')),
        `the page's time bases are not the served ones: ${shown.timeBases.join(' ')}`);
      check(JSON.stringify(shown.ranges) === JSON.stringify(tables.voltsPerDivision),
        `the page's ranges are not the served ones: ${shown.ranges.join(' ')}`);
      check(shown.width === 4000, `--size 4000x300 drew ${shown.width} pixels wide`);
    } finally {
      await page.close();
    }
  } finally {
    await viewer.stop();
  }
  await refused({ program, wine }, [], { DSOVESKUSB_SIM: 'ch1=bogus instant' }, /DSOVESKUSB_SIM: .*bogus/);
  await refused({ program, wine }, ['--size', '4001x300'], {}, /--size/);
  return 'the shared command line (400us, 4000 pixels, clock 1e-7, DSOVESKUSB_SIM refused) and the served tables';
}
