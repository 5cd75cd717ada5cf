// The spectrum of channel 1's 1 kHz sine of 3 Vpp (1.06 V rms, +0.51 dBV)
// at 1 ms/div (10000 points, 100 Hz a bin), chosen as a person does in the
// spectrum's controls: the peak within one bin of 1 kHz, its level within
// 0.5 dB with the flat-top window; the spectrum drawn beside the time view,
// or instead of it.
import { check } from './viewer.mjs';
import { frameWhere, openPage, send, shown, text } from './page_steps.mjs';

const LEVEL = 20 * Math.log10(1.5 / Math.SQRT2);

export async function spectrum(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { timebase: 16, trigger: { source: 'ch1', level: 0 }, ch1: { vdiv: 1, position: 0 } });
    await page.click('#spectrum-controls [data-field=on]');
    await page.select('#spectrum-controls [data-field=window]', 'flattop');
    const r = await frameWhere(page, (x) => x.spectrum && x.settings.spectrum.window === 'flattop' && x.timePerDiv === 1e-3,
      10000 * slow, 'the flat-top spectrum at 1 ms/div');
    const s = r.spectrum;
    check(s.source === 'ch1' && s.binWidth === 100, `a spectrum of ${s.source} with ${s.binWidth} Hz bins`);
    check(Math.abs(s.peak.frequency - 1000) <= s.binWidth, `the peak at ${s.peak.frequency} Hz, not within a bin of 1 kHz`);
    check(Math.abs(s.peak.dbv - LEVEL) <= 0.5, `the peak at ${s.peak.dbv} dBV, not ${LEVEL.toFixed(2)}`);
    const line = await text(page, '#ro-spectrum');
    check(Math.abs(shown(line.split('peak')[1]) - 1000) <= 100, 'the spectrum readout says ' + line);
    const drawn = await page.evaluate(() => {
      const c = document.getElementById('spectrum');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] > 200 && d[i + 1] > 180 && d[i + 2] < 80) n++;
      return { n, hidden: c.hidden, time: document.getElementById('screen-box').hidden };
    });
    check(!drawn.hidden && !drawn.time && drawn.n > 300, `the spectrum drawn beside the time view: ${JSON.stringify(drawn)}`);
    await page.click('#spectrum-controls [data-field=only]');
    await frameWhere(page, (x) => x.settings.spectrum.only, 10000 * slow, 'the spectrum alone');
    check(await page.$eval('#screen-box', (e) => e.hidden), 'the time view still shows');
    // The log axis and the Hann window read the same peak.
    await page.select('#spectrum-controls [data-field=frequency]', 'log');
    await page.select('#spectrum-controls [data-field=window]', 'hann');
    const log = await frameWhere(page, (x) => x.spectrum && x.spectrum.log && x.settings.spectrum.window === 'hann',
      10000 * slow, 'the log axis');
    check(Math.abs(log.spectrum.peak.frequency - 1000) <= 100 && Math.abs(log.spectrum.peak.dbv - LEVEL) <= 1.5,
      `Hann on a log axis: ${JSON.stringify(log.spectrum.peak)}`);
    page.checkErrors();
    return `spectrum of the 1 kHz sine: peak ${s.peak.frequency} Hz at ${s.peak.dbv.toFixed(3)} dBV ` +
      `(${LEVEL.toFixed(3)} expected) with the flat-top window, ${s.binWidth} Hz bins`;
  } finally {
    await page.evaluate(() => window.viewer.send({ spectrum: { on: false, only: false, frequency: 'linear', window: 'hann' },
      timebase: 15, ch1: { position: 2 } }));
    await page.close();
  }
}
