// Numbers as the page shows them, and the names and colours of the traces.

export const NONE = '—';

export const traces = ['ch1', 'ch2', 'math'];
export const traceLabels = { ch1: 'CH1', ch2: 'CH2', math: 'M' };
export const traceColours = { ch1: '#ffdc00', ch2: '#00c8ff', math: '#ff60ff' };

// A value with an SI prefix and `digits` significant digits; `fallback` for none.
export function withPrefix(value, unit, digits = 3, fallback = '-') {
  if (value === null || value === undefined || !isFinite(value)) return fallback;
  // The prefix of the value as rounded: 999.8 at three digits is 1.00 k, not 1.00e+3.
  const a = Math.abs(Number(value.toPrecision(digits)));
  const prefixes = [[1e6, 'M'], [1e3, 'k'], [1, ''], [1e-3, 'm'], [1e-6, 'µ'], [1e-9, 'n']];
  for (const [scale, p] of prefixes)
    if (a >= scale) return (value / scale).toPrecision(digits) + ' ' + p + unit;
  return value === 0 ? '0 ' + unit : (value / 1e-9).toPrecision(digits) + ' n' + unit;
}

// The same with a dash for none, as the measurement panel shows it.
export const measured = (value, unit, digits = 4) => withPrefix(value, unit, digits, NONE);

// Volts per division as the lists show them.
export const voltsLabel = (v) => (v < 1 ? `${Math.round(v * 1000)} mV` : `${v} V`);

// "14:03:07.250" of a wall clock in microseconds.
export function clockTime(micros) {
  const d = new Date(micros / 1000);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}.${String(d.getMilliseconds()).padStart(3, '0')}`;
}
