// The PNG the page saves is the screen as the page shows it: the SDK's screen
// with the scales and cursors over it, the spectrum, and the readouts below.
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { check, waitFor } from './viewer.mjs';
import { frameWhere, openPage, send, xOf } from './page_steps.mjs';

export async function picture(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  const folder = mkdtempSync(join(tmpdir(), 'scope-view-png-'));
  try {
    await send(page, { timebase: 15, spectrum: { on: true }, cursors: { time: { on: true, a: -1e-3, b: 1e-3 } } });
    await frameWhere(page, (r) => r.spectrum && r.cursors.time, 10000 * slow, 'cursors and the spectrum');
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
    await page.click('#save-png');
    const png = readFileSync(join(folder, await waitFor(() => readdirSync(folder).find((f) => f === 'screen.png'),
      10000, 'screen.png')));
    check(png.subarray(1, 4).toString() === 'PNG', 'screen.png is not a PNG');
    const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    const screen = await page.$eval('#screen', (e) => [e.width, e.height]);
    // The screen, the spectrum's 300 pixels and a few lines of readouts.
    check(width === screen[0] && height > screen[1] + 300 + 60 && height < screen[1] + 300 + 300,
      `screen.png is ${width} x ${height}`);
    // The cursor's dashed white line is in the picture, where the page draws it.
    const x = Math.round(await xOf(page, -1e-3));
    const white = await page.evaluate(async (data, column) => {
      const image = await createImageBitmap(new Blob([new Uint8Array(data)], { type: 'image/png' }));
      const c = new OffscreenCanvas(image.width, image.height);
      const ctx = c.getContext('2d');
      ctx.drawImage(image, 0, 0);
      const d = ctx.getImageData(column, 0, 1, 520).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] > 240 && d[i + 1] > 240 && d[i + 2] > 240) n++;
      return n;
    }, [...png], x);
    check(white > 100, `${white} white pixels of the cursor's line in column ${x} of screen.png`);
    page.checkErrors();
    return `screen.png (${width} x ${height}) carries the overlay, the spectrum and the readouts`;
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await page.evaluate(() => window.viewer.send({ spectrum: { on: false }, cursors: { time: { on: false } } }));
    await page.close();
  }
}

// A screenshot of the page with cursors, the measurement panel and the
// spectrum on, for the viewer's documentation.
export async function showcase(browser, viewer, { path, slow = 1 }) {
  const page = await openPage(browser, viewer, slow);
  try {
    await page.setViewport({ width: 1720, height: 1000 });
    await send(page, { timebase: 15, measurements: true, spectrum: { on: true, window: 'hann', frequency: 'log' },
      cursors: { time: { on: true, a: 0, b: 1e-3 }, ch2: { on: true, a: 0.6, b: -0.6 } },
      generator: { ch2: { frequency: 2000, duty: 30 } } });
    await page.click('#clear-statistics');
    await frameWhere(page, (r) => r.measurements?.ch2?.values.frequency.count >= 60 && r.spectrum, 20000 * slow,
      'statistics of 60 frames');
    await page.screenshot({ path });
    page.checkErrors();
    return `screenshot with cursors, measurements and the spectrum: ${path}`;
  } finally {
    await page.evaluate(() => window.viewer.send({ measurements: false, spectrum: { on: false, frequency: 'linear', window: 'hann' },
      cursors: { time: { on: false }, ch2: { on: false } }, generator: { ch2: { frequency: 2500, duty: 50 } } }));
    await page.close();
  }
}
