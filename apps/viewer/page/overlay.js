// What the page draws over the SDK's screen: the scales (volts and time per
// division), each trace's ground marker and label, the trigger's level and
// position markers, XY's axis labels, and the cursors. Everything is placed
// by the frame's own view (the record's settings, so a held record keeps its
// scales), which the server sends with each frame.
import { traceColours, traceLabels, traces, withPrefix } from './format.js';

const CODES = 256;
const CODES_PER_DIVISION = 32;
const MARK = 7; // half the size of a marker, pixels

// Pixels of times, codes and volts on the plot of a frame's view.
export class Geometry {
  constructor(view) {
    this.view = view;
    this.plot = view.plot;
  }
  x(seconds) {
    const { left, right } = this.view.time;
    return this.plot.left + ((seconds - left) / (right - left)) * this.plot.width;
  }
  seconds(x) {
    const { left, right } = this.view.time;
    return left + ((x - this.plot.left) / this.plot.width) * (right - left);
  }
  yOfCode(code) {
    return this.plot.top + ((CODES - 1 - code) * this.plot.height) / CODES;
  }
  codeOf(trace, volts) {
    const t = this.view.traces[trace];
    return CODES - t.position + (volts * CODES_PER_DIVISION) / t.vdiv;
  }
  y(trace, volts) {
    return this.yOfCode(this.codeOf(trace, volts));
  }
  volts(trace, y) {
    const t = this.view.traces[trace];
    const code = CODES - 1 - ((y - this.plot.top) * CODES) / this.plot.height;
    return ((code - (CODES - t.position)) * t.vdiv) / CODES_PER_DIVISION;
  }
  // XY: channel 1's code across, one division in from the left for code 0.
  xyX(code) {
    return this.plot.left + ((code + CODES_PER_DIVISION) * this.plot.width) / 320;
  }
  get right() { return this.plot.left + this.plot.width; }
  get bottom() { return this.plot.top + this.plot.height; }
}

// A marker pointing `direction` (right, left, down, up) at (x, y), held on
// the plot's edge with an arrow where its place is off the plot.
function marker(ctx, x, y, direction, colour, label) {
  ctx.fillStyle = colour;
  ctx.beginPath();
  const d = { right: [1, 0], left: [-1, 0], down: [0, 1], up: [0, -1] }[direction];
  ctx.moveTo(x, y);
  ctx.lineTo(x - d[0] * MARK * 2 - d[1] * MARK, y - d[1] * MARK * 2 - d[0] * MARK);
  ctx.lineTo(x - d[0] * MARK * 2 + d[1] * MARK, y - d[1] * MARK * 2 + d[0] * MARK);
  ctx.closePath();
  ctx.fill();
  if (!label) return;
  ctx.fillStyle = '#000';
  ctx.font = 'bold 9px system-ui, sans-serif';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(label, x - d[0] * MARK * 1.25, y - d[1] * MARK * 1.25);
}

const clamp = (v, low, high) => Math.min(high, Math.max(low, v));

// Ground markers in the left margin, the trigger level in the right one.
function levelMarkers(ctx, g, view) {
  for (const t of traces) {
    const trace = view.traces[t];
    if (!trace.on) continue;
    const y = g.yOfCode(CODES - trace.position);
    marker(ctx, g.plot.left, clamp(y, g.plot.top, g.bottom), 'right', traceColours[t],
      t === 'math' ? 'M' : t.slice(2));
  }
  const source = ['ch1', 'ch2'][view.trigger.source];
  if (source && !view.roll && view.traces[source].on) {
    const y = g.y(source, view.trigger.level);
    marker(ctx, g.right, clamp(y, g.plot.top, g.bottom), 'left', traceColours[source], 'T');
  }
}

// The trigger's place on the time axis, in the top margin.
function triggerPosition(ctx, g, view) {
  if (view.roll) return;
  const x = g.x(0);
  if (x < g.plot.left) marker(ctx, g.plot.left + MARK * 2, g.plot.top - 2, 'left', '#f80', 'T');
  else if (x > g.right) marker(ctx, g.right - MARK * 2, g.plot.top - 2, 'right', '#f80', 'T');
  else marker(ctx, x, g.plot.top, 'down', '#f80', 'T');
}

// Volts per division of each trace and time per division, below the plot.
function scales(ctx, g, view, timePerDiv) {
  ctx.font = '12px system-ui, sans-serif';
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  const y = g.bottom + (view.size[1] - g.bottom) / 2;
  let x = g.plot.left;
  for (const t of traces) {
    const trace = view.traces[t];
    if (!trace.on) continue;
    ctx.fillStyle = traceColours[t];
    const unit = t === 'math' ? trace.unit : 'V';
    const text = `${traceLabels[t]} ${withPrefix(trace.vdiv, unit)}/div`;
    ctx.fillText(text, x, y);
    x += ctx.measureText(text).width + 16;
  }
  ctx.fillStyle = '#ddd';
  ctx.textAlign = 'right';
  const span = view.time.right - view.time.left;
  let text = view.roll ? `${withPrefix(timePerDiv, 's')}/div roll` : `${withPrefix(span / 10, 's')}/div`;
  if (view.zoom.zoomed) text += ` (zoom ×${view.zoom.factor.toPrecision(3)})`;
  ctx.fillText(text, g.right, y);
}

// XY: channel 1 across and channel 2 up, each with its 0 V.
function xyLabels(ctx, g, view) {
  const [c1, c2] = [view.traces.ch1, view.traces.ch2];
  marker(ctx, clamp(g.xyX(CODES - c1.position), g.plot.left, g.right), g.bottom, 'up', traceColours.ch1, '1');
  marker(ctx, g.plot.left, clamp(g.yOfCode(CODES - c2.position), g.plot.top, g.bottom), 'right', traceColours.ch2, '2');
  ctx.font = '12px system-ui, sans-serif';
  ctx.textBaseline = 'middle';
  ctx.fillStyle = traceColours.ch1;
  ctx.textAlign = 'right';
  ctx.fillText(`X: CH1 ${withPrefix(c1.vdiv, 'V')}/div →`, g.right, g.bottom + (view.size[1] - g.bottom) / 2);
  ctx.save();
  ctx.translate(g.plot.left / 2, g.plot.top);
  ctx.rotate(-Math.PI / 2);
  ctx.fillStyle = traceColours.ch2;
  ctx.fillText(`Y: CH2 ${withPrefix(c2.vdiv, 'V')}/div →`, 0, 0);
  ctx.restore();
}

function dashed(ctx, colour, x0, y0, x1, y1) {
  ctx.strokeStyle = colour;
  ctx.setLineDash([4, 3]);
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(x0 + 0.5, y0 + 0.5);
  ctx.lineTo(x1 + 0.5, y1 + 0.5);
  ctx.stroke();
  ctx.setLineDash([]);
}

// The cursors of `cursors` (the settings' or those being dragged).
function drawCursors(ctx, g, cursors) {
  ctx.font = '11px system-ui, sans-serif';
  ctx.textBaseline = 'top';
  const time = cursors.time;
  if (time.on)
    for (const [key, label] of [['a', 't1'], ['b', 't2']]) {
      const x = Math.round(g.x(time[key]));
      if (x < g.plot.left || x > g.right) continue;
      dashed(ctx, '#fff', x, g.plot.top, x, g.bottom);
      ctx.fillStyle = '#fff';
      ctx.textAlign = x > g.right - 30 ? 'right' : 'left';
      ctx.fillText(label, x + (x > g.right - 30 ? -3 : 3), g.plot.top + 2);
    }
  for (const t of traces) {
    const c = cursors[t];
    if (!c.on || !g.view.traces[t].on) continue;
    for (const [key, label] of [['a', 'V1'], ['b', 'V2']]) {
      const y = Math.round(g.y(t, c[key]));
      if (y < g.plot.top || y > g.bottom) continue;
      dashed(ctx, traceColours[t], g.plot.left, y, g.right, y);
      ctx.fillStyle = traceColours[t];
      ctx.textAlign = 'right';
      ctx.fillText(`${traceLabels[t]} ${label}`, g.right - 3, y + 2);
    }
  }
}

// The whole overlay of a frame's readouts `r`; `cursors` as they are drawn.
export function drawOverlay(canvas, r, cursors) {
  const view = r.view;
  if (canvas.width !== view.size[0] || canvas.height !== view.size[1]) {
    canvas.width = view.size[0];
    canvas.height = view.size[1];
  }
  const ctx = canvas.getContext('2d');
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  const g = new Geometry(view);
  if (view.xy) {
    xyLabels(ctx, g, view);
    return g;
  }
  levelMarkers(ctx, g, view);
  triggerPosition(ctx, g, view);
  scales(ctx, g, view, r.timePerDiv);
  drawCursors(ctx, g, cursors);
  return g;
}

// The cursor under (x, y), within a few pixels: { axis: 'time' | trace, key: 'a' | 'b' }.
export function cursorAt(g, cursors, x, y) {
  const near = 6;
  let best = null, distance = near;
  const consider = (axis, key, d) => { if (d <= distance) { distance = d; best = { axis, key }; } };
  if (cursors.time.on)
    for (const key of ['a', 'b']) consider('time', key, Math.abs(g.x(cursors.time[key]) - x));
  for (const t of traces)
    if (cursors[t].on && g.view.traces[t].on)
      for (const key of ['a', 'b']) consider(t, key, Math.abs(g.y(t, cursors[t][key]) - y));
  return best;
}

// Where a cursor dragged to (x, y) lies: seconds or volts, held on the plot.
export function cursorValue(g, axis, x, y) {
  if (axis === 'time') return g.seconds(clamp(x, g.plot.left, g.right));
  return g.volts(axis, clamp(y, g.plot.top, g.bottom));
}
