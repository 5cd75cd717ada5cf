// Setups: a setting saved as a file by the page's button, the settings
// changed and reset to the defaults, then the file loaded through the page's
// file field: the same setting as saved (its run state aside).
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { check, waitFor } from './viewer.mjs';
import { frameWhere, openPage, send } from './page_steps.mjs';

const settingsOf = (page) => page.evaluate(async () => (await (await fetch('/api/state')).json()).settings);
const withoutRunState = ({ running, history, ...s }) => s;

export async function setups(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  const folder = mkdtempSync(join(tmpdir(), 'scope-view-setup-'));
  try {
    await send(page, { timebase: 12, ch1: { vdiv: 0.5, position: 1 }, trigger: { source: 'ch2', position: 30 },
      math: { on: true, operation: 'multiply' }, spectrum: { on: true, window: 'flattop', frequency: 'log' },
      cursors: { time: { on: true, a: -1e-4, b: 5e-5 } }, zoom: { factor: 2.5, pan: 0.5 }, average: 4,
      persistence: { mode: 'timed', seconds: 0.5 }, measurements: true, generator: { ch2: { duty: 30 } } });
    const saved = withoutRunState(await settingsOf(page));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await page.click('#save-setup');
    const file = join(folder, await waitFor(() => readdirSync(folder).find((f) => f === 'setup.json'), 10000, 'setup.json'));
    const written = JSON.parse(readFileSync(file, 'utf8'));
    check(!('running' in written) && !('history' in written), 'the setup holds the run state');

    await page.click('#defaults');
    await frameWhere(page, (r) => r.settings.timebase !== 12 && !r.settings.math.on, 10000 * slow, 'the defaults');
    const defaults = withoutRunState(await settingsOf(page));
    check(JSON.stringify(defaults) !== JSON.stringify(saved), 'the defaults are the saved setting');

    await (await page.$('#load-setup')).uploadFile(file);
    await frameWhere(page, (r) => r.settings.timebase === 12 && r.settings.math.on, 10000 * slow, 'the setup loaded');
    const loaded = withoutRunState(await settingsOf(page));
    check(JSON.stringify(loaded) === JSON.stringify(saved),
      `loaded ${JSON.stringify(loaded)}\nnot the saved ${JSON.stringify(saved)}`);
    page.checkErrors();
    return `a setup saved as setup.json, the defaults, and the file loaded give the same ${Object.keys(saved).length} settings`;
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await page.evaluate(() => window.viewer.send({ action: 'defaults' }));
    await page.close();
  }
}
