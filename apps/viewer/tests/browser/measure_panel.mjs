// The measurement panel: a 2 kHz square on channel 2 with a duty cycle of
// 25 % reads its frequency and duty cycle in the panel, with statistics that
// count the frames and start again when cleared; a DC level on channel 1
// has no frequency ("—"); /api/state carries the panel.
import { check, waitFor } from './viewer.mjs';
import { frameWhere, near, openPage, send, shown, text, type } from './page_steps.mjs';

export async function measurePanel(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { timebase: 15, trigger: { source: 'ch2', level: 0 }, ch2: { vdiv: 0.5 },
      generator: { ch1: { wave: 'dc', offset: 1 } } });
    // The square's duty cycle as a person sets it, in the generator's field.
    await page.select('[data-generator=ch2] [data-field=wave]', 'square');
    for (const [field, value] of [['frequency', 2000], ['amplitude', 2], ['duty', 25]])
      await type(page, `[data-generator=ch2] [data-field=${field}]`, value);
    await page.click('#measurements');
    await frameWhere(page, (r) => r.measurements && r.settings.generator.ch2.duty === 25 &&
      r.measurements.ch2 && near(r.measurements.ch2.values.duty.value, 25, 0.05), 10000 * slow, 'the panel');
    const cell = (trace, measure, column = 'value') => text(page, `#m-${trace}-${measure}-${column}`);
    const frequency = shown(await cell('ch2', 'frequency'));
    const duty = shown(await cell('ch2', 'duty'));
    check(near(frequency, 2000, 0.01), `the panel reads ${await cell('ch2', 'frequency')} for 2 kHz`);
    check(Math.abs(duty - 25) < 0.5, `the panel reads a duty cycle of ${await cell('ch2', 'duty')} for 25 %`);
    const width = shown(await cell('ch2', 'positiveWidth'));
    check(near(width, 125e-6, 0.02), `the panel reads a positive width of ${width} s for 125 us`);
    check(await cell('ch1', 'frequency') === '—', `a DC level's frequency reads ${await cell('ch1', 'frequency')}`);
    check(near(shown(await cell('ch1', 'mean')), 1, 0.03), `the DC level's mean reads ${await cell('ch1', 'mean')}`);

    // Statistics: counted over frames, cleared by the button.
    const counted = await waitFor(async () => Number(await cell('ch2', 'frequency', 'count')) >= 20 &&
      Number(await cell('ch2', 'frequency', 'count')), 10000 * slow, 'statistics of 20 frames');
    check(near(shown(await cell('ch2', 'frequency', 'mean')), 2000, 0.01), 'the mean frequency');
    check(shown(await cell('ch2', 'duty', 'sd')) < 1, `the duty cycle's deviation ${await cell('ch2', 'duty', 'sd')}`);
    await page.click('#clear-statistics');
    const cleared = await frameWhere(page, (r) => r.measurements.ch2.values.frequency.count < counted, 10000 * slow,
      'the statistics cleared');
    // The page is read every 100 ms: a few frames are counted by then.
    check(cleared.measurements.ch2.values.frequency.count <= 10 * slow, 'the count did not start again');
    const state = await page.evaluate(async () => (await fetch('/api/state')).json());
    check(state.readouts.measurements.ch2.values.duty.value > 24, '/api/state has no measurements');
    page.checkErrors();
    return `the panel reads ${(frequency / 1e3).toFixed(3)} kHz and a duty cycle of ${duty.toFixed(2)} % ` +
      `for a 2 kHz square of 25 %, statistics over ${counted} frames, cleared; a DC level has no frequency`;
  } finally {
    await page.evaluate(() => window.viewer.send({ measurements: false, trigger: { source: 'ch1' }, ch2: { vdiv: 1 },
      generator: { ch1: { wave: 'sine', offset: 0 }, ch2: { wave: 'square', frequency: 2500, amplitude: 1.2, duty: 50 } } }));
    await page.close();
  }
}
