// Keys: space is run/stop, `a` autoset and `s` single wherever the focus is
// (a box, a list, a button) but in a field that takes text, and the focused
// control does not act on them.
import { check, waitFor } from './viewer.mjs';

const state = async (page) => (await page.evaluate(async () => (await fetch('/api/state')).json()));

export async function keys(browser, viewer, { slow = 1 } = {}) {
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  await waitFor(() => page.evaluate(() => window.viewer.frames > 0), 10000 * slow, 'frames');
  const commands = [];
  page.on('request', (r) => { if (r.method() === 'POST') commands.push(JSON.parse(r.postData())); });
  const results = [];
  try {
    for (const [selector, what] of [['#xy', 'the XY box'], ['#sweep', 'the sweep list'], ['#autoset', 'the autoset button'],
      ['[data-channel=ch2] [data-field=enabled]', "channel 2's box"]]) {
      const before = (await state(page)).settings;
      await page.focus(selector);
      const sent = commands.length;
      await page.keyboard.press('Space');
      const after = await waitFor(async () => {
        const s = (await state(page)).settings;
        return s.running !== before.running && s;
      }, 5000 * slow, `run/stop by space on ${what}`);
      await new Promise((r) => setTimeout(r, 100));
      const by = commands.slice(sent);
      check(by.length === 1 && by[0].action === (before.running ? 'stop' : 'run'),
        `space on ${what} sent ${JSON.stringify(by)}`);
      check(after.xy === before.xy && after.sweep === before.sweep && after.ch2.enabled === before.ch2.enabled,
        `space on ${what} changed ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
      check(await page.$eval('#xy', (e) => e.checked) === false, `space on ${what} ticked the XY box`);
      results.push(what);
    }
    const autosets = (await state(page)).readouts.autosets;
    await page.focus('#sweep');
    await page.keyboard.press('a');
    await waitFor(async () => (await state(page)).readouts.autosets > autosets, 30000 * slow, 'autoset by a on a list');
    check(await page.$eval('#sweep', (e) => e.value) === 'auto', 'a on the sweep list chose a sweep');

    // s: a single capture, which ends stopped; Run returns to auto sweep.
    await page.focus('#xy');
    await page.keyboard.press('s');
    await waitFor(async () => {
      const s = (await state(page)).settings;
      return s.sweep === 'single' && !s.running;
    }, 10000 * slow, 'a single capture by s');
    check(await page.$eval('#xy', (e) => e.checked) === false, 's on the XY box ticked it');
    // Space acts on the state the page shows: wait until a frame has told it.
    await waitFor(() => page.$eval('#ro-state', (e) => e.textContent === 'STOP'), 5000 * slow, 'STOP on the page');
    await page.keyboard.press('Space');
    await waitFor(async () => (await state(page)).settings.sweep === 'auto', 5000 * slow, 'run after single')
      .catch(async (e) => {
        const s = (await state(page)).settings;
        throw new Error(`${e.message}: sweep ${s.sweep}, running ${s.running}; sent ${JSON.stringify(commands.slice(-3))}`);
      });

    // Tab reaches every control the page shows, in one round.
    const controls = await page.evaluate(() => {
      const shown = [...document.querySelectorAll('input, select, button, textarea, a[href], [tabindex]')]
        .filter((e) => !e.disabled && e.getClientRects().length > 0);
      shown.forEach((e, i) => { e.dataset.reach = String(i); });
      document.activeElement?.blur();
      return shown.map((e) => e.id || e.dataset.field || e.textContent.trim() || e.tagName);
    });
    const reached = new Set();
    for (let i = 0; i < controls.length + 10; ++i) {
      await page.keyboard.press('Tab');
      const at = await page.evaluate(() => document.activeElement?.dataset.reach);
      if (at !== undefined) reached.add(Number(at));
    }
    const missed = controls.filter((_, i) => !reached.has(i));
    check(missed.length === 0, `Tab does not reach ${missed.join(', ')}`);
    results.push(`Tab reaches all ${controls.length} controls`);

    const running = (await state(page)).settings.running;
    await page.focus('#trigger-level');
    await page.keyboard.press('Space');
    await new Promise((r) => setTimeout(r, 300));
    check((await state(page)).settings.running === running, 'space in the level field ran or stopped');
  } finally {
    await page.evaluate(() => window.viewer.send({ action: 'run', xy: false, ch2: { enabled: true } }));
    await page.close();
  }
  return `space is run/stop on ${results.slice(0, -1).join(', ')}; a is autoset on a list; s is single; ${results.at(-1)}; a text field keeps its keys`;
}
