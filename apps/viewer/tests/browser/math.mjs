// The math trace, as a person turns it on: channel 1's 1 kHz sine of 3 Vpp
// minus a steady 1 V on channel 2 reads 1 kHz, 3 Vpp and a mean of -1 V,
// drawn in its own colour and measured in the panel; the product reads in V².
import { check } from './viewer.mjs';
import { frameWhere, near, openPage, pixelsOf, send, shown, text } from './page_steps.mjs';

export async function mathTrace(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { timebase: 15, trigger: { source: 'ch1', level: 0 }, measurements: true,
      generator: { ch2: { wave: 'dc', offset: 1 } } });
    await page.click('#math [data-field=on]');
    await page.select('#math [data-field=operation]', 'subtract');
    const r = await frameWhere(page, (x) => x.math && x.settings.math.operation === 'subtract' &&
      x.settings.generator.ch2.wave === 'dc' && x.measurements.math, 10000 * slow, 'the math trace');
    const [f, vpp, mean] = await Promise.all(['#ro-freqm', '#ro-vppm', '#ro-meanm'].map((s) => text(page, s)));
    check(near(shown(f), 1000, 0.02), `A − B reads ${f}, not 1 kHz`);
    check(near(shown(vpp), 3, 0.05), `A − B reads ${vpp}, not 3 Vpp`);
    check(Math.abs(shown(mean) + 1) < 0.05, `A − B reads a mean of ${mean}, not -1 V`);
    check(near(r.measurements.math.values.amplitude.value, 3, 0.05), 'the panel measures the math trace');
    const drawn = await pixelsOf(page, 0xff60ff);
    check(drawn > 300, `${drawn} pixels of the math trace`);
    await page.select('#math [data-field=operation]', 'multiply');
    const product = await frameWhere(page, (x) => x.math && x.view.traces.math.unit === 'V²', 10000 * slow, 'the product');
    check(Math.abs(product.math.mean) < 0.05 && near(product.math.vpp, 3, 0.05),
      `A × B reads ${product.math.vpp} V² peak to peak, mean ${product.math.mean}`);
    page.checkErrors();
    return `math A − B of a 1 kHz 3 Vpp sine and 1 V reads ${f}, ${vpp}, mean ${mean}; A × B in V²`;
  } finally {
    await page.evaluate(() => window.viewer.send({ math: { on: false, operation: 'subtract' }, measurements: false,
      generator: { ch2: { wave: 'square', offset: 0 } } }));
    await page.close();
  }
}
