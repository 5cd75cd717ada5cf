// Zoom and pan on the held record: 400 us/div zoomed 4 times shows 1 ms,
// 100 us a division, with the overview strip marking the window; the pan
// buttons move it by two of its divisions; live zoom is offered only with a
// record longer than the screen (32K).
import { check } from './viewer.mjs';
import { frameWhere, near, openPage, send, type } from './page_steps.mjs';

const span = (r) => r.view.time.right - r.view.time.left;

export async function zoom(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { action: 'run', timebase: 15, record: '10k', zoom: { factor: 1, pan: 0 } });
    const live = await frameWhere(page, (r) => r.settings.timebase === 15 && r.timePerDiv === 4e-4 &&
      r.settings.record === '10k', 10000 * slow, 'live at 400 us/div');
    check(!live.view.zoom.allowed && (await page.$eval('#zoom-note', (e) => e.textContent)).includes('32K'),
      'live zoom offered on a 10K record');
    await page.click('#run');
    await frameWhere(page, (r) => !r.settings.running, 10000 * slow, 'stop');
    await type(page, '#zoom-factor', 4);
    const zoomed = await frameWhere(page, (r) => r.view.zoom.zoomed, 10000 * slow, 'the zoomed record');
    check(near(span(zoomed), 4e-3 / 4, 0.001), `zoom x4 of 4 ms shows ${span(zoomed)} s`);
    check(Math.abs(zoomed.view.time.left + zoomed.view.time.right) < 1e-6,
      `the zoomed window is not centred on the trigger: ${JSON.stringify(zoomed.view.time)}`);
    check(!(await page.$eval('#overview', (e) => e.hidden)), 'no overview strip');
    const label = await page.$eval('#ro-view', (e) => e.textContent);
    check(label.includes('100 µs/div'), 'the zoom readout says ' + label);
    await page.click('#pan-right');
    const panned = await frameWhere(page, (r) => r.view.zoom.pan > 0, 10000 * slow, 'the pan');
    check(near(panned.view.time.left - zoomed.view.time.left, 2e-4, 0.01),
      `panned by ${panned.view.time.left - zoomed.view.time.left} s, not two zoomed divisions`);
    // Live with 32K records the record is longer than the screen.
    await send(page, { action: 'run', record: '32k' });
    const long = await frameWhere(page, (r) => r.settings.running && r.settings.record === '32k' && r.view.zoom.zoomed,
      10000 * slow, 'zoomed live 32K records');
    check(near(span(long), 5e-3 / 4, 0.002) || near(span(long), 4e-3 / 4, 0.002), `live 32K zoom shows ${span(long)} s`);
    page.checkErrors();
    return `zoom x4 on the held record shows ${(span(zoomed) * 1e3).toFixed(3)} ms (100 us/div), ` +
      `the overview strip marks it, pan moves it 0.2 ms; live with 32K records`;
  } finally {
    await page.evaluate(() => window.viewer.send({ action: 'run', record: '10k', zoom: { factor: 1, pan: 0 } }));
    await page.close();
  }
}
