// Pages of another site (another loopback port): they cannot show the
// viewer's controls in a frame of their own (to have the user click them
// unknowingly), and their requests for the state and the records, which
// they cannot read but can repeat at the viewer's cost, are refused.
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

export async function foreignRequests(browser, viewer) {
  const site = await foreignSite(`<!doctype html><script>
    window.done = Promise.all(['api/records.csv', 'api/state', 'api/records.csv'].map((p) =>
      fetch('${viewer.url}' + p, { mode: 'no-cors' })));
    </script>`);
  const page = await browser.newPage();
  const statuses = [];
  page.on('response', (r) => { if (r.url().startsWith(viewer.url)) statuses.push(r.status()); });
  try {
    await page.goto(site.url, { waitUntil: 'load' });
    await page.evaluate(() => window.done);
    check(statuses.length === 3 && statuses.every((s) => s === 403),
      `a foreign page's requests for the records and the state got ${statuses.join(', ')}`);
    return `a foreign page's requests for the records and the state got ${statuses.join(', ')}`;
  } finally {
    await page.close();
    await site.close();
  }
}
