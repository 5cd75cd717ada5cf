// History: two single captures, at 400 us/div and then 1 ms/div; stopped,
// "Older" steps back to the first with its own settings and time stamp,
// "Newer" returns to the newest.
import { check } from './viewer.mjs';
import { frameWhere, openPage, send } from './page_steps.mjs';

export async function history(browser, viewer, { slow = 1 } = {}) {
  const page = await openPage(browser, viewer, slow);
  try {
    await send(page, { timebase: 15, sweep: 'auto' });
    await page.click('#single');
    const first = await frameWhere(page, (r) => !r.settings.running && r.timePerDiv === 4e-4, 10000 * slow,
      'a single capture at 400 us/div');
    await send(page, { timebase: 16 });
    await page.click('#single');
    const second = await frameWhere(page, (r) => !r.settings.running && r.timePerDiv === 1e-3 &&
      r.record.sequence > first.record.sequence, 10000 * slow, 'a single capture at 1 ms/div');
    check(second.record.history.back === 0 && second.record.history.kept >= 2, 'the newest record not shown first');
    await page.click('#history-older');
    const older = await frameWhere(page, (r) => r.record.history.back === 1, 10000 * slow, 'one record back');
    check(older.record.sequence === first.record.sequence && older.timePerDiv === 4e-4 &&
      older.record.readAt === first.record.readAt && older.settings.timebase === 16,
    `one record back shows record ${older.record.sequence} at ${older.timePerDiv} s/div read at ` +
      `${older.record.readAt}, not record ${first.record.sequence} at 400 us/div read at ${first.record.readAt}`);
    const note = await page.$eval('#history-note', (e) => e.textContent);
    check(note.includes('record −1 of'), 'the history readout says ' + note);
    await page.click('#history-newer');
    const newest = await frameWhere(page, (r) => r.record.history.back === 0, 10000 * slow, 'the newest again');
    check(newest.record.sequence === second.record.sequence, 'Newer did not return to the newest record');
    page.checkErrors();
    return `history steps back from record ${second.record.sequence} (1 ms/div) to ${first.record.sequence} ` +
      `(400 us/div, its own time stamp) and forward; ${second.record.history.kept} kept`;
  } finally {
    await page.evaluate(() => window.viewer.send({ action: 'run', sweep: 'auto', timebase: 15 }));
    await page.close();
  }
}
