// What the feature tests do to the page as a person would (click, type,
// drag) and read back from it, and the frames they wait for.
import { check, waitFor } from './viewer.mjs';

export const near = (value, expected, tolerance) => Math.abs(value - expected) <= Math.abs(expected) * tolerance;

export const readouts = (page) => page.evaluate(() => window.viewer.readouts);

export async function send(page, command) {
  check(await page.evaluate((c) => window.viewer.send(c), command), 'refused: ' + JSON.stringify(command));
}

// The frame on the page, or the first to come, whose readouts pass `settled`.
export async function frameWhere(page, settled, ms, what) {
  return waitFor(async () => {
    const r = await readouts(page);
    return r && settled(r) ? r : null;
  }, ms, what);
}

export async function openPage(browser, viewer, slow) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(viewer.url, { waitUntil: 'load' });
  await waitFor(() => page.evaluate(() => window.viewer.frames > 0), 10000 * slow, 'frames');
  page.checkErrors = () => check(errors.length === 0, 'page errors: ' + errors.join('; '));
  return page;
}

// Types `value` into a field and confirms it as a person does (Enter).
export async function type(page, selector, value) {
  await page.click(selector, { clickCount: 3 });
  await page.keyboard.type(String(value));
  await page.keyboard.press('Enter');
  await page.$eval(selector, (e) => e.blur());
}

// A number as the page shows it ("2.000 kHz", "25.00 %", "-1.20 V"): in its base unit.
export function shown(text) {
  const m = /^(>|<)?(-?[\d.]+)\s*([nµumkM]?)/.exec(text.trim());
  if (!m) return NaN;
  const scale = { n: 1e-9, µ: 1e-6, u: 1e-6, m: 1e-3, '': 1, k: 1e3, M: 1e6 }[m[3]];
  return Number(m[2]) * scale;
}

export const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

// Pixels of the screen canvas that are exactly `rgb` (0xRRGGBB).
export const pixelsOf = (page, rgb) => page.evaluate((colour) => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]) === colour) n++;
  return n;
}, rgb);

// Drags on the overlay from one of its pixels to another, in steps.
export async function drag(page, from, to) {
  const box = await (await page.$('#overlay')).boundingBox();
  const size = await page.$eval('#overlay', (e) => [e.width, e.height]);
  const at = ([x, y]) => [box.x + (x * box.width) / size[0], box.y + (y * box.height) / size[1]];
  await page.mouse.move(...at(from));
  await page.mouse.down();
  await page.mouse.move(...at(to), { steps: 8 });
  await page.mouse.up();
}

// Where the frame on screen puts a time (seconds) or a trace's volts.
export const xOf = (page, seconds) => page.evaluate((t) => window.viewer.geometry().x(t), seconds);
export const yOf = (page, trace, volts) =>
  page.evaluate((t, v) => window.viewer.geometry().y(t, v), trace, volts);
