// The page's numbers, without a browser: a value just below a decade that
// rounds up to it takes the next prefix instead of exponent notation.
import { withPrefix } from '../../page/format.js';
import { check } from './viewer.mjs';

export function numberFormats() {
  const cases = [
    [999.8, 3, '1.00 kHz'], [-999.8, 3, '-1.00 kHz'], [999.94, 4, '999.9 Hz'], [999.96, 4, '1.000 kHz'],
    [0.0009996, 3, '1.00 mHz'], [2500, 3, '2.50 kHz'], [0, 3, '0 Hz'], [null, 3, '-'], [NaN, 3, '-'],
  ];
  for (const [value, digits, expected] of cases) {
    const got = withPrefix(value, 'Hz', digits);
    check(got === expected, `${value} at ${digits} digits reads "${got}", not "${expected}"`);
  }
  return `numbers: ${cases.length} values near and at decades read with their prefixes`;
}
