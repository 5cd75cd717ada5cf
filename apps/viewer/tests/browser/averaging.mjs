// Averaging and persistence. A noisy sine (0.5 Vpp with 25 mV rms of noise,
// 8 codes at 0.1 V/div): the records' noise about the sine, fitted at its
// 1 kHz, falls by about 4 when 16 records are averaged. Persistence keeps the
// traces of earlier frames dimmer: those of the last 0.1 s when timed, all of
// them when infinite.
import { fetchRecords } from './records.mjs';
import { check, sleep, waitFor } from './viewer.mjs';
import { frameWhere, openPage, send, type } from './page_steps.mjs';

// The rms of channel 1 about the best sine of 1 kHz (least squares on sine,
// cosine and offset).
function noise(rows) {
  const w = 2 * Math.PI * 1000;
  const basis = rows.map(([t]) => [Math.sin(w * t), Math.cos(w * t), 1]);
  const m = [[0, 0, 0], [0, 0, 0], [0, 0, 0]], b = [0, 0, 0];
  rows.forEach(([, v], i) => basis[i].forEach((x, j) => {
    b[j] += x * v;
    basis[i].forEach((y, k) => { m[j][k] += x * y; });
  }));
  // Gaussian elimination of the 3 x 3 normal equations.
  for (let j = 0; j < 3; ++j)
    for (let k = j + 1; k < 3; ++k) {
      const f = m[k][j] / m[j][j];
      for (let l = j; l < 3; ++l) m[k][l] -= f * m[j][l];
      b[k] -= f * b[j];
    }
  const c = [0, 0, 0];
  for (let j = 2; j >= 0; --j) c[j] = (b[j] - m[j].slice(j + 1).reduce((s, x, l) => s + x * c[j + 1 + l], 0)) / m[j][j];
  const residual = rows.reduce((s, [, v], i) => s + (v - basis[i].reduce((a, x, j) => a + x * c[j], 0)) ** 2, 0);
  return Math.sqrt(residual / rows.length);
}

// Pixels neither black, nor grid, nor a trace's own colour: earlier traces kept.
const persisted = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const own = new Set([0, 0x646464, 0xffdc00, 0x00c8ff, 0xff60ff]);
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (!own.has((d[i] << 16) | (d[i + 1] << 8) | d[i + 2])) n++;
  return n;
});

export async function averaging(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { timebase: 15, trigger: { source: 'ch1', level: 0 }, ch1: { vdiv: 0.1, position: 0 },
      generator: { ch1: { amplitude: 0.5, noise: 0.025 } } });
    await frameWhere(page, (r) => r.channels[0].vdiv === 0.1 && r.settings.generator.ch1.noise === 0.025, 10000 * slow,
      'the noisy sine');
    const single = noise(await fetchRecords(page));
    await type(page, '#average', 16);
    await frameWhere(page, (r) => r.record.averaged[0] === 16, 20000 * slow, 'an average of 16');
    const averaged = noise(await fetchRecords(page));
    const ratio = single / averaged;
    check(ratio > 3.2 && ratio < 4.8, `averaging 16 records lowered the noise from ${single} V to ${averaged} V, ` +
      `by ${ratio.toFixed(2)}, not about 4`);

    await type(page, '#average', 1);
    // Channel 2's square free-running against channel 1's trigger: it moves.
    await send(page, { generator: { ch2: { frequency: 2345 } } });
    const counts = {};
    await type(page, '#persistence-seconds', 0.1);
    // Long enough for the square's edges to have crossed the screen.
    for (const [mode, seconds] of [['off', 0], ['timed', 0.5], ['infinite', 1.5]]) {
      await page.select('#persistence-mode', mode);
      await frameWhere(page, (r) => r.settings.persistence.mode === mode, 10000 * slow, 'persistence ' + mode);
      await sleep(seconds * 1000);
      counts[mode] = await persisted(page);
    }
    check(counts.off === 0 && counts.timed > 1000 && counts.infinite > counts.timed,
      `pixels of earlier traces: ${JSON.stringify(counts)}`);
    await page.click('#clear-persistence');
    await sleep(100);
    page.checkErrors();
    return `averaging 16 records: noise ${(single * 1e3).toFixed(1)} mV -> ${(averaged * 1e3).toFixed(1)} mV ` +
      `(÷${ratio.toFixed(2)}); persisted pixels off/timed/infinite ${counts.off}/${counts.timed}/${counts.infinite}`;
  } finally {
    await page.evaluate(() => window.viewer.send({ average: 1, persistence: { mode: 'off', seconds: 1 }, ch1: { vdiv: 1, position: 2 },
      generator: { ch1: { amplitude: 3, noise: 0 }, ch2: { frequency: 2500 } } }));
    await page.close();
  }
}
