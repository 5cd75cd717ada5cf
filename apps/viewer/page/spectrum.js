// The spectrum the server computes with each frame: its columns (dBV, the
// highest bin of each) on a linear or logarithmic frequency axis, a grid of
// 10 x 8 divisions from +20 dBV down by 15 dB a division, and the peak.
import { traceColours, traceLabels, withPrefix } from './format.js';

const TOP_DBV = 20;
const DB_PER_DIVISION = 15;
const DIVISIONS = 8;
const MARGIN = { left: 60, right: 16, top: 22, bottom: 26 };

// The column position (0..1) of a frequency on the spectrum's axis.
export function axisFraction(s, frequency) {
  if (s.log) return Math.log(frequency / s.start) / Math.log(s.stop / s.start);
  return (frequency - s.start) / (s.stop - s.start);
}

function grid(ctx, p) {
  ctx.strokeStyle = '#646464';
  ctx.setLineDash([1, 2]);
  ctx.beginPath();
  for (let i = 0; i <= DIVISIONS; ++i) {
    const y = Math.round(p.top + (i * p.height) / DIVISIONS) + 0.5;
    ctx.moveTo(p.left, y);
    ctx.lineTo(p.left + p.width, y);
  }
  for (let i = 0; i <= 10; ++i) {
    const x = Math.round(p.left + (i * p.width) / 10) + 0.5;
    ctx.moveTo(x, p.top);
    ctx.lineTo(x, p.top + p.height);
  }
  ctx.stroke();
  ctx.setLineDash([]);
}

function labels(ctx, p, s) {
  ctx.fillStyle = '#aaa';
  ctx.font = '11px system-ui, sans-serif';
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  for (let i = 0; i <= DIVISIONS; i += 2)
    ctx.fillText(`${TOP_DBV - i * DB_PER_DIVISION} dBV`, p.left - 4, p.top + (i * p.height) / DIVISIONS);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  const ticks = [];
  if (s.log) {
    for (let f = 10 ** Math.ceil(Math.log10(s.start)); f <= s.stop; f *= 10) ticks.push(f);
  } else {
    for (let i = 0; i <= 10; i += 2) ticks.push(s.start + ((s.stop - s.start) * i) / 10);
  }
  for (const f of ticks)
    ctx.fillText(withPrefix(f, 'Hz', 3), p.left + axisFraction(s, Math.max(f, s.log ? s.start : f)) * p.width, p.top + p.height + 4);
}

export function drawSpectrum(canvas, r) {
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  const p = { left: MARGIN.left, top: MARGIN.top, width: canvas.width - MARGIN.left - MARGIN.right,
    height: canvas.height - MARGIN.top - MARGIN.bottom };
  grid(ctx, p);
  const s = r.spectrum;
  if (!s) {
    ctx.fillStyle = '#aaa';
    ctx.font = '12px system-ui, sans-serif';
    ctx.fillText('no spectrum: the source trace is off or has too few samples', p.left + 8, p.top + 16);
    return;
  }
  labels(ctx, p, s);
  const y = (dbv) => p.top + ((TOP_DBV - dbv) / (DB_PER_DIVISION * DIVISIONS)) * p.height;
  ctx.save();
  ctx.beginPath();
  ctx.rect(p.left, p.top, p.width, p.height);
  ctx.clip();
  ctx.strokeStyle = traceColours[s.source];
  ctx.beginPath();
  s.columns.forEach((dbv, j) => {
    const x = p.left + ((j + 0.5) * p.width) / s.columns.length;
    if (j === 0) ctx.moveTo(x, y(dbv));
    else ctx.lineTo(x, y(dbv));
  });
  ctx.stroke();
  ctx.restore();
  // The peak, and what the spectrum is of.
  const px = p.left + axisFraction(s, s.peak.frequency) * p.width;
  ctx.fillStyle = '#f80';
  ctx.beginPath();
  ctx.moveTo(px, Math.max(p.top, y(s.peak.dbv)) - 2);
  ctx.lineTo(px - 5, Math.max(p.top, y(s.peak.dbv)) - 10);
  ctx.lineTo(px + 5, Math.max(p.top, y(s.peak.dbv)) - 10);
  ctx.fill();
  ctx.font = '12px system-ui, sans-serif';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = traceColours[s.source];
  ctx.fillText(`FFT ${traceLabels[s.source]} · ${r.settings.spectrum.window} · ${withPrefix(s.binWidth, 'Hz')}/bin · ` +
    `${s.points} points`, p.left, MARGIN.top / 2);
  ctx.fillStyle = '#f80';
  ctx.textAlign = 'right';
  ctx.fillText(`peak ${withPrefix(s.peak.frequency, 'Hz', 4)} ${s.peak.dbv.toFixed(2)} dBV`, p.left + p.width, MARGIN.top / 2);
}

// The spectrum's readout line.
export function spectrumText(r) {
  const s = r.spectrum;
  if (!s) return '';
  return `FFT ${traceLabels[s.source]}: peak ${withPrefix(s.peak.frequency, 'Hz', 4)} at ${s.peak.dbv.toFixed(2)} dBV, ` +
    `${withPrefix(s.binWidth, 'Hz')} per bin`;
}
