// The records as the page downloads them (records.csv), and what the tests
// read from them.

// [[time_s, ch1_V, ch2_V], ...] after checking the header.
export async function fetchRecords(page) {
  const csv = await page.evaluate(async () => (await fetch('/api/records.csv')).text());
  const lines = csv.trim().split('\n');
  if (lines[0] !== 'time_s,ch1_V,ch2_V') throw new Error('CSV header: ' + lines[0]);
  return lines.slice(1).map((l) => l.split(',').map(Number));
}

// Mean time between rising crossings of the middle of a channel's span (a
// tenth of the span of hysteresis); NaN with fewer than two.
export function period(rows, channel) {
  const v = rows.map((r) => r[channel]);
  const low = Math.min(...v), high = Math.max(...v);
  const middle = (low + high) / 2, band = (high - low) / 10;
  const rising = [];
  let below = v[0] < middle;
  for (let i = 1; i < v.length; ++i) {
    if (below && v[i] > middle + band) {
      below = false;
      rising.push(rows[i][0]);
    } else if (!below && v[i] < middle - band) {
      below = true;
    }
  }
  return rising.length < 2 ? NaN : (rising[rising.length - 1] - rising[0]) / (rising.length - 1);
}
