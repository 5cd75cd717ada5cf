// The measurement panel: for each measured trace a table of the kit's
// measures with their current value and statistics since the last clear.
import { measured, traceColours, traceLabels, traces } from './format.js';

// Labels and units, in the server's order of its measures.
export const measures = [
  ['frequency', 'Frequency', 'Hz'], ['period', 'Period', 's'], ['vpp', 'Peak to peak', 'V'],
  ['amplitude', 'Amplitude', 'V'], ['mean', 'Mean', 'V'], ['cycleMean', 'Cycle mean', 'V'],
  ['rms', 'RMS', 'V'], ['cycleRms', 'Cycle RMS', 'V'], ['min', 'Minimum', 'V'], ['max', 'Maximum', 'V'],
  ['duty', 'Duty cycle', '%'], ['positiveWidth', '+ width', 's'], ['negativeWidth', '− width', 's'],
  ['rise', 'Rise time', 's'], ['fall', 'Fall time', 's'], ['overshoot', 'Overshoot', '%'],
  ['undershoot', 'Undershoot', '%'],
];
const columns = ['value', 'mean', 'min', 'max', 'sd', 'count'];
const headings = ['current', 'mean', 'min', 'max', 'σ', 'count'];

function table(trace) {
  const t = document.createElement('table');
  t.className = 'measurements';
  t.dataset.trace = trace;
  const caption = t.createCaption();
  caption.style.color = traceColours[trace];
  const head = t.createTHead().insertRow();
  head.insertCell().textContent = '';
  for (const h of headings) head.insertCell().textContent = h;
  const body = t.createTBody();
  for (const [name, label] of measures) {
    const row = body.insertRow();
    row.insertCell().textContent = label;
    for (const c of columns) {
      const cell = row.insertCell();
      cell.id = `m-${trace}-${name}-${c}`;
    }
  }
  return t;
}

// Units of a measure of `trace`: the math product is in V².
function unitOf(unit, trace, r) {
  return unit === 'V' && trace === 'math' ? r.view.traces.math.unit : unit;
}

export function showMeasurements(container, r) {
  const panel = r.measurements || {};
  for (const trace of traces) {
    let t = container.querySelector(`table[data-trace=${trace}]`);
    const m = panel[trace];
    if (!m) {
      if (t) t.hidden = true;
      continue;
    }
    if (!t) container.append((t = table(trace)));
    t.hidden = false;
    t.caption.textContent = traceLabels[trace] + (m.clipped ? ' (clipped: levels are bounds)' : '');
    for (const [name, , unit] of measures) {
      const v = m.values[name];
      for (const c of columns) {
        const cell = document.getElementById(`m-${trace}-${name}-${c}`);
        cell.textContent = c === 'count' ? String(v.count) : measured(v[c], unitOf(unit, trace, r));
      }
    }
  }
}
