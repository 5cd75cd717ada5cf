// A page of another site cannot show the viewer's controls in a frame of
// its own (to have the user click them unknowingly).
import { foreignSite } from './foreign.mjs';
import { check, sleep } from './viewer.mjs';

export async function framing(browser, viewer, { slow = 1 } = {}) {
  const site = await foreignSite(`<!doctype html><iframe id="v" src="${viewer.url}" width="800" height="600"></iframe>`);
  const page = await browser.newPage();
  try {
    await page.goto(site.url, { waitUntil: 'load' });
    await sleep(500 * slow);
    const framed = page.frames().find((f) => f !== page.mainFrame());
    check(framed, 'no frame on the foreign page');
    const controls = await framed.$('#run').catch(() => null);
    check(!controls, `the foreign page frames the viewer's controls (${framed.url()})`);
    return `a foreign page's frame of the viewer stays empty (${framed.url()})`;
  } finally {
    await page.close();
    await site.close();
  }
}
