// The live screen: frames arrive on a WebSocket as a palette and runs of
// palette indices (see frame_codec.h), readouts and settings with each one.
// Controls send commands; every tab follows the settings in the frames. The
// page draws over the SDK's screen what the frame's view places (overlay.js),
// the spectrum and the measurement panel the server computed.
import { clockTime, traceLabels, traces, voltsLabel, withPrefix } from './format.js';
import { measures, showMeasurements } from './measurements.js';
import { cursorAt, cursorValue, drawOverlay } from './overlay.js';
import { composePicture } from './picture.js';
import { drawSpectrum, spectrumText } from './spectrum.js';

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
let image = null;
let settings = null;
let readouts = null;
let geometry = null; // of the frame on screen
let socket = null;
// The instrument's tables, from /api/state: volts per division of each range,
// and of each time base its time per division, sample rate and what it allows.
let tables = null;
let simulated = false;

// Exposed for the browser tests.
window.viewer = { frames: 0, readouts: null, settings: null, simulated: false };

function decodeFrame(buffer) {
  const view = new DataView(buffer);
  const bytes = new Uint8Array(buffer);
  if (String.fromCharCode(...bytes.subarray(0, 4)) !== 'SVF1') throw new Error('not a frame');
  const jsonLength = view.getUint32(4, true);
  const r = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + jsonLength)));
  let p = 8 + jsonLength;
  const width = view.getUint16(p, true), height = view.getUint16(p + 2, true);
  const colours = view.getUint16(p + 4, true);
  p += 6;
  const palette = new Uint32Array(colours);
  for (let i = 0; i < colours; ++i, p += 3) // RGBA in memory on little-endian machines
    palette[i] = (0xff << 24 | bytes[p + 2] << 16 | bytes[p + 1] << 8 | bytes[p]) >>> 0;
  if (!image || image.width !== width || image.height !== height) {
    canvas.width = width;
    canvas.height = height;
    image = context.createImageData(width, height);
  }
  const pixels = new Uint32Array(image.data.buffer);
  const total = width * height;
  let at = 0;
  while (p < bytes.length && at < total) {
    const index = bytes[p++];
    let length = 0, shift = 0, b;
    do {
      b = bytes[p++];
      length += (b & 0x7f) * 2 ** shift;
      shift += 7;
    } while (b & 0x80);
    pixels.fill(palette[index] ?? 0, at, Math.min(total, at + length));
    at += length;
  }
  context.putImageData(image, 0, 0);
  return r;
}

// ------------------------------------------------------------- readouts

function showChannelReadouts(r) {
  r.channels.forEach((c, i) => {
    const n = i + 1;
    $('ro-vdiv' + n).textContent = withPrefix(c.vdiv, 'V');
    $('ro-freq' + n).textContent = c.frequency > 0 ? withPrefix(c.frequency, 'Hz') : '-';
    $('ro-freq' + n).classList.toggle('aliased', c.aliased === true);
    $('ro-freq' + n).title = c.aliased ? 'above half the roll rate: the trace is an alias' : '';
    $('ro-vpp' + n).textContent = (c.clipped ? '>' : '') + withPrefix(c.vpp, 'V');
    $('ro-mean' + n).textContent = withPrefix(c.mean, 'V');
  });
  $('ro-math').hidden = !r.math;
  if (r.math) {
    const unit = r.view.traces.math.unit;
    $('ro-vdivm').textContent = withPrefix(r.math.vdiv, unit);
    $('ro-freqm').textContent = withPrefix(r.math.frequency, 'Hz');
    $('ro-vppm').textContent = (r.math.clipped ? '>' : '') + withPrefix(r.math.vpp, unit);
    $('ro-meanm').textContent = withPrefix(r.math.mean, unit);
  }
}

function cursorLines(r) {
  const c = r.cursors || {};
  const lines = { time: '', volts: '' };
  if (c.time) {
    const values = Object.entries(c.time.values)
      .filter(([, v]) => v[0] !== null || v[1] !== null)
      .map(([t, v]) => `${traceLabels[t]} ${withPrefix(v[0], 'V')} / ${withPrefix(v[1], 'V')}`);
    lines.time = `t1 ${withPrefix(c.time.a, 's')}  t2 ${withPrefix(c.time.b, 's')}  ` +
      `Δt ${withPrefix(c.time.delta, 's')}  1/Δt ${withPrefix(c.time.inverse, 'Hz')}` +
      (values.length ? `  (at t1 / t2: ${values.join(', ')})` : '');
  }
  lines.volts = traces.filter((t) => c[t]).map((t) => {
    const unit = t === 'math' ? r.view.traces.math.unit : 'V';
    return `${traceLabels[t]} V1 ${withPrefix(c[t].a, unit)}  V2 ${withPrefix(c[t].b, unit)}  ` +
      `ΔV ${withPrefix(c[t].delta, unit)}`;
  }).join('   ');
  return lines;
}

function recordText(r) {
  const h = r.record.history;
  const averaged = Math.max(...r.record.averaged);
  let text = averaged > 1 ? `average of ${r.record.averaged.join('/')}` : '';
  if (!r.settings.running && h.kept)
    text += `${text ? ' · ' : ''}record ${h.back ? '−' + h.back : 'newest'} of ${h.kept} · ${clockTime(r.record.readAt)}`;
  return text;
}

function showReadouts(r) {
  $('ro-state').textContent = r.settings.running ? 'RUN' : 'STOP';
  $('ro-triggered').textContent = r.triggered === null ? '' : r.triggered ? 'triggered' : 'forced';
  $('ro-fps').textContent = r.settings.running ? r.fps.toFixed(1) + ' fps' : '';
  $('ro-record').textContent = recordText(r);
  $('ro-tdiv').textContent = withPrefix(r.timePerDiv, 's');
  $('ro-rate').textContent = withPrefix(r.sampleRate, 'S/s');
  const zoom = r.view.zoom;
  $('ro-view').textContent = zoom.zoomed
    ? `zoom ×${zoom.factor.toPrecision(3)}: ${withPrefix((r.view.time.right - r.view.time.left) / 10, 's')}/div` : '';
  showChannelReadouts(r);
  const lines = cursorLines(r);
  $('ro-cursors-time').hidden = !lines.time;
  $('ro-cursors-time').textContent = lines.time;
  $('ro-cursors-volts').hidden = !lines.volts;
  $('ro-cursors-volts').textContent = lines.volts;
  $('ro-spectrum').hidden = !r.spectrum;
  $('ro-spectrum').textContent = spectrumText(r);
  $('history-note').textContent = r.settings.running ? 'stop to step back' : recordText(r);
  $('zoom-note').textContent = zoom.allowed ? '' : 'on a held record, or live with 32K records';
}

// ------------------------------------------------------------- drawing

// A cursor being dragged (held), or let go and not yet back in the settings.
let dragging = null; // { axis, key, value, held, sentAt }

function shownCursors() {
  const c = structuredClone(settings.cursors);
  if (dragging) c[dragging.axis][dragging.key] = dragging.value;
  return c;
}

function drawOverview(r) {
  const strip = $('overview');
  strip.hidden = !r.view.zoom.zoomed;
  if (strip.hidden) return;
  strip.width = r.view.size[0];
  const ctx = strip.getContext('2d');
  ctx.fillStyle = '#111';
  ctx.fillRect(0, 0, strip.width, strip.height);
  const span = r.view.samples, plot = r.view.plot;
  const x = (t) => plot.left + ((t - span.left) / (span.right - span.left)) * plot.width;
  for (const [trace, codes] of Object.entries(r.view.overview || {})) {
    ctx.strokeStyle = { ch1: '#ffdc00', ch2: '#00c8ff' }[trace];
    ctx.beginPath();
    for (let k = 0; k < codes.length / 2; ++k) {
      const px = plot.left + ((k + 0.5) * plot.width) / (codes.length / 2);
      const y = (code) => strip.height - 2 - (Math.min(255, code) / 255) * (strip.height - 4);
      ctx.moveTo(px, y(codes[2 * k]));
      ctx.lineTo(px, y(codes[2 * k + 1]) + 0.5);
    }
    ctx.stroke();
  }
  ctx.strokeStyle = '#888';
  ctx.strokeRect(x(r.view.screen.left), 1, x(r.view.screen.right) - x(r.view.screen.left), strip.height - 2);
  ctx.fillStyle = 'rgba(255, 136, 0, 0.3)';
  ctx.strokeStyle = '#f80';
  const [a, b] = [x(r.view.time.left), x(r.view.time.right)];
  ctx.fillRect(a, 0, Math.max(1, b - a), strip.height);
  ctx.strokeRect(a, 0.5, Math.max(1, b - a), strip.height - 1);
}

function render() {
  if (!readouts) return;
  geometry = drawOverlay($('overlay'), readouts, shownCursors());
  drawOverview(readouts);
  const s = readouts.settings.spectrum;
  $('spectrum').hidden = !s.on;
  $('screen-box').hidden = s.on && s.only;
  if (s.on) drawSpectrum($('spectrum'), readouts);
  $('measurement-panel').hidden = !readouts.settings.measurements;
  if (readouts.settings.measurements) showMeasurements($('measurement-panel'), readouts);
}

// ------------------------------------------------------------- settings

// Puts a value into a control unless the user is working on it.
function setControl(element, value) {
  if (!element || document.activeElement === element) return;
  if (element.type === 'checkbox') element.checked = value;
  else element.value = String(value);
}

function setFields(box, values) {
  for (const element of box.querySelectorAll('[data-field]'))
    setControl(element, values[element.dataset.field]);
}

function showSettings(s) {
  settings = s;
  window.viewer.settings = s;
  setControl($('timebase'), s.timebase);
  const timeBase = tables.timeBases[s.timebase];
  $('roll').disabled = !s.roll && !timeBase.roll;
  $('softTrigger').disabled = !s.softTrigger && !timeBase.softTrigger[s.record];
  for (const option of $('timebase').options) option.disabled = s.roll && !tables.timeBases[option.value].roll;
  for (const id of ['sweep', 'record', 'interpolation', 'softTrigger', 'alternate', 'xy', 'roll', 'measurements', 'average'])
    setControl($(id), s[id]);
  setControl($('trigger-source'), s.trigger.source);
  setControl($('trigger-slope'), s.trigger.slope);
  setControl($('trigger-level'), s.trigger.level);
  setControl($('trigger-position'), s.trigger.position);
  for (const ch of ['ch1', 'ch2']) {
    setFields(document.querySelector(`[data-channel=${ch}]`), s[ch]);
    setFields(document.querySelector(`[data-generator=${ch}]`), s.generator[ch]);
  }
  setFields($('math'), s.math);
  setFields($('spectrum-controls'), s.spectrum);
  for (const row of document.querySelectorAll('.cursor-row')) setFields(row, s.cursors[row.dataset.axis]);
  setControl($('persistence-mode'), s.persistence.mode);
  setControl($('persistence-seconds'), s.persistence.seconds);
  setControl($('zoom-factor'), s.zoom.factor);
  setControl($('zoom-pan'), s.zoom.pan);
  $('history-older').disabled = s.running;
  $('history-newer').disabled = s.running || s.history === 0;
  if (dragging && !dragging.held && (s.cursors[dragging.axis][dragging.key] === dragging.value ||
      performance.now() - dragging.sentAt > 2000)) dragging = null;
}

// A reply's settings are shown only when no frame came while it was on its
// way: a frame that did may be newer (a single capture that ended), and every
// change brings a frame of its own.
async function send(command) {
  const message = $('message');
  const framesBefore = window.viewer.frames;
  try {
    const reply = await fetch('/api/command', {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify(command),
    });
    const body = await reply.json();
    if (!reply.ok) {
      message.textContent = body.error || reply.statusText;
      return false;
    }
    message.textContent = '';
    if (window.viewer.frames === framesBefore) showSettings(body.settings);
    return true;
  } catch (e) {
    message.textContent = 'no answer: ' + e.message;
    return false;
  }
}
window.viewer.send = send;

function connect() {
  socket = new WebSocket(`ws://${location.host}/api/stream`);
  socket.binaryType = 'arraybuffer';
  socket.onmessage = (event) => {
    const r = decodeFrame(event.data);
    window.viewer.frames += 1;
    window.viewer.readouts = r;
    readouts = r;
    showReadouts(r);
    showSettings(r.settings);
    render();
  };
  socket.onclose = () => {
    $('ro-state').textContent = 'disconnected';
    setTimeout(connect, 1000);
  };
}

function number(element) {
  const v = element.tagName === 'SELECT' ? Number(element.value) : element.valueAsNumber;
  return Number.isFinite(v) ? v : element.value; // the server says what is wrong
}

// ------------------------------------------------------------- controls

// The controls of each channel and of its generator, from one template each.
function buildChannels() {
  for (const ch of ['ch1', 'ch2']) {
    const box = $('channel-controls').content.firstElementChild.cloneNode(true);
    box.className = ch;
    box.dataset.channel = ch;
    box.querySelector('legend').textContent = ch.toUpperCase();
    $('channels').append(box);
    const gen = $('generator-controls').content.firstElementChild.cloneNode(true);
    gen.classList.add(ch);
    gen.dataset.generator = ch;
    gen.querySelector('span').textContent = ch.toUpperCase();
    $('generators').append(gen);
  }
}

// Each [data-field] control of `box` sends { ...wrap(field: value) }.
function wireFields(box, wrap, text = []) {
  for (const element of box.querySelectorAll('[data-field]')) {
    const field = element.dataset.field;
    element.onchange = () => send(wrap({ [field]: element.type === 'checkbox' ? element.checked
      : text.includes(field) || element.tagName === 'SELECT' && Number.isNaN(Number(element.value))
        ? element.value : number(element) }));
  }
}

// A cursor pair turned on where it lies off the screen goes to a third and
// two thirds of it.
function cursorsOn(axis) {
  const c = settings.cursors[axis];
  if (!geometry || (c.a !== c.b && inView(axis, c.a) && inView(axis, c.b))) return {};
  const p = geometry.plot;
  if (axis === 'time') return { a: geometry.seconds(p.left + p.width / 3), b: geometry.seconds(p.left + (2 * p.width) / 3) };
  return { a: geometry.volts(axis, p.top + p.height / 3), b: geometry.volts(axis, p.top + (2 * p.height) / 3) };
}

function inView(axis, value) {
  const p = geometry.plot;
  if (axis === 'time') {
    const x = geometry.x(value);
    return x >= p.left && x <= p.left + p.width;
  }
  const y = geometry.y(axis, value);
  return y >= p.top && y <= p.top + p.height;
}

function wireCursors() {
  for (const row of document.querySelectorAll('.cursor-row')) {
    const axis = row.dataset.axis;
    wireFields(row, (v) => ({ cursors: { [axis]: v.on ? { ...v, ...cursorsOn(axis) } : v } }));
  }
  const overlay = $('overlay');
  let lastSent = 0;
  const sendDragged = () => {
    lastSent = performance.now();
    dragging.sentAt = lastSent;
    send({ cursors: { [dragging.axis]: { [dragging.key]: dragging.value } } });
  };
  const at = (e) => {
    const box = overlay.getBoundingClientRect();
    return [(e.clientX - box.left) * (overlay.width / box.width), (e.clientY - box.top) * (overlay.height / box.height)];
  };
  overlay.onpointerdown = (e) => {
    if (!geometry || !settings) return;
    const hit = cursorAt(geometry, settings.cursors, ...at(e));
    if (!hit) return;
    overlay.setPointerCapture(e.pointerId);
    dragging = { ...hit, value: settings.cursors[hit.axis][hit.key], held: true, sentAt: 0 };
    window.viewer.lastCursor = hit;
  };
  overlay.onpointermove = (e) => {
    if (!dragging || !dragging.held) return;
    dragging.value = cursorValue(geometry, dragging.axis, ...at(e));
    render();
    if (performance.now() - lastSent > 80) sendDragged();
  };
  overlay.onpointerup = overlay.onpointercancel = (e) => {
    if (!dragging || !dragging.held) return;
    dragging.value = cursorValue(geometry, dragging.axis, ...at(e));
    dragging.held = false;
    sendDragged();
  };
  // The arrow keys move the cursor touched last by a pixel (ten with shift).
  overlay.onkeydown = (e) => {
    const hit = window.viewer.lastCursor;
    const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -1, ArrowDown: 1 }[e.key];
    if (!hit || !step || !geometry) return;
    e.preventDefault();
    const c = settings.cursors[hit.axis][hit.key];
    const pixels = step * (e.shiftKey ? 10 : 1);
    const value = hit.axis === 'time' ? geometry.seconds(geometry.x(c) + pixels)
      : geometry.volts(hit.axis, geometry.y(hit.axis, c) + pixels);
    send({ cursors: { [hit.axis]: { [hit.key]: value } } });
  };
}

const zoomSteps = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000];

function wireZoom() {
  const zoom = (factor) => send({ zoom: { factor } });
  $('zoom-in').onclick = () => zoom(zoomSteps.find((f) => f > settings.zoom.factor) ?? 1000);
  $('zoom-out').onclick = () => zoom([...zoomSteps].reverse().find((f) => f < settings.zoom.factor) ?? 1);
  $('zoom-factor').onchange = (e) => zoom(number(e.target));
  $('zoom-pan').onchange = (e) => send({ zoom: { pan: number(e.target) } });
  // Two divisions of the zoomed screen a step.
  const pan = (sign) => send({ zoom: { pan: (readouts ? readouts.view.zoom.pan : settings.zoom.pan) + (sign * 2) / settings.zoom.factor } });
  $('pan-left').onclick = () => pan(-1);
  $('pan-right').onclick = () => pan(1);
  $('zoom-reset').onclick = () => send({ zoom: { factor: 1, pan: 0 } });
  // A click on the overview strip centres the zoomed window there.
  $('overview').onclick = (e) => {
    if (!readouts) return;
    const v = readouts.view, strip = $('overview');
    const x = (e.offsetX * strip.width) / strip.clientWidth;
    const t = v.samples.left + ((x - v.plot.left) / v.plot.width) * (v.samples.right - v.samples.left);
    const screenCentre = (v.screen.left + v.screen.right) / 2;
    send({ zoom: { pan: (t - screenCentre) / ((v.screen.right - v.screen.left) / 10) } });
  };
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// A setup is the whole setting but the run state and the record shown.
function setupOf(s) {
  const { running, history, ...setup } = s;
  if (!simulated) delete setup.generator;
  return setup;
}

function wireSetup() {
  $('save-setup').onclick = () => download(new Blob([JSON.stringify(setupOf(settings), null, 2) + '\n'],
    { type: 'application/json' }), 'setup.json');
  $('load-setup').onchange = async (e) => {
    const file = e.target.files[0];
    if (!file) return;
    try {
      await send({ setup: JSON.parse(await file.text()) });
    } catch (error) {
      $('message').textContent = `${file.name} is not a setup: ${error.message}`;
    }
    e.target.value = '';
  };
  $('defaults').onclick = () => send({ action: 'defaults' });
}

// The readouts as lines of text under the picture.
function pictureLines(r) {
  const lines = [
    `${r.settings.running ? 'RUN' : 'STOP'} ${r.triggered === null ? '' : r.triggered ? 'triggered' : 'forced'} ${recordText(r)}`,
    `time/div ${withPrefix(r.timePerDiv, 's')}  sample rate ${withPrefix(r.sampleRate, 'S/s')}  ${$('ro-view').textContent}`,
  ];
  r.channels.forEach((c, i) => lines.push(`CH${i + 1} ${withPrefix(c.vdiv, 'V')}/div  f ${c.frequency > 0 ? withPrefix(c.frequency, 'Hz') : '-'}` +
    `  Vpp ${withPrefix(c.vpp, 'V')}  mean ${withPrefix(c.mean, 'V')}`));
  const cursors = cursorLines(r);
  for (const line of [cursors.time, cursors.volts, spectrumText(r)]) if (line) lines.push(line);
  for (const [trace, m] of Object.entries(r.measurements || {}))
    lines.push(`${traceLabels[trace]}: ` + measures.filter(([name]) => ['frequency', 'vpp', 'rms', 'duty', 'rise'].includes(name))
      .map(([name, label, unit]) => `${label} ${withPrefix(m.values[name].value, unit, 4, '—')}`).join('  '));
  return lines;
}

function wire() {
  buildChannels();
  tables.timeBases.forEach((t, i) => {
    const option = new Option(t.label + '/div', i);
    option.title = withPrefix(t.sampleRate, 'S/s');
    $('timebase').add(option);
  });
  for (const select of document.querySelectorAll('[data-field=vdiv]'))
    tables.voltsPerDivision.forEach((v) => select.add(new Option(voltsLabel(v), v)));

  const runStop = () => send({ action: settings && settings.running ? 'stop' : 'run' });
  $('run').onclick = runStop;
  $('single').onclick = () => send({ action: 'single' });
  $('autoset').onclick = () => send({ action: 'autoset' });
  $('timebase').onchange = (e) => send({ timebase: Number(e.target.value) });
  for (const id of ['sweep', 'record', 'interpolation'])
    $(id).onchange = (e) => send({ [id]: e.target.value });
  for (const id of ['softTrigger', 'alternate', 'xy', 'roll', 'measurements'])
    $(id).onchange = (e) => send({ [id]: e.target.checked });
  $('average').onchange = (e) => send({ average: number(e.target) });
  $('trigger-source').onchange = (e) => send({ trigger: { source: e.target.value } });
  $('trigger-slope').onchange = (e) => send({ trigger: { slope: e.target.value } });
  $('trigger-level').onchange = (e) => send({ trigger: { level: number(e.target) } });
  $('trigger-position').onchange = (e) => send({ trigger: { position: number(e.target) } });
  for (const box of document.querySelectorAll('[data-channel]'))
    wireFields(box, (v) => ({ [box.dataset.channel]: v }), ['coupling']);
  for (const box of document.querySelectorAll('[data-generator]'))
    wireFields(box, (v) => ({ generator: { [box.dataset.generator]: v } }), ['wave']);
  wireFields($('math'), (v) => ({ math: v }), ['operation']);
  wireFields($('spectrum-controls'), (v) => ({ spectrum: v }), ['source', 'window', 'frequency']);
  wireCursors();
  wireZoom();
  wireSetup();
  $('clear-statistics').onclick = () => send({ action: 'clearStatistics' });
  $('persistence-mode').onchange = (e) => send({ persistence: { mode: e.target.value } });
  $('persistence-seconds').onchange = (e) => send({ persistence: { seconds: number(e.target) } });
  $('clear-persistence').onclick = () => send({ action: 'clearPersistence' });
  $('history-older').onclick = () => send({ history: Math.min(settings.history + 1, 99) });
  $('history-newer').onclick = () => send({ history: Math.max(settings.history - 1, 0) });
  $('save-png').onclick = () => composePicture([canvas, $('overlay'), $('spectrum')], pictureLines(readouts))
    .toBlob((blob) => download(blob, 'screen.png'), 'image/png');

  // Space is run/stop, `a` autoset and `s` single wherever the focus is but
  // in a field that takes text; a button, box or list under the focus does
  // not act on them (a box or button acts on space when the key comes up).
  document.addEventListener('keydown', (e) => {
    if (takesText(e.target) || e.ctrlKey || e.metaKey || e.altKey || e.repeat) return;
    const action = { ' ': null, a: 'autoset', s: 'single' }[e.key];
    if (action === undefined) return;
    e.preventDefault();
    if (action === null) runStop();
    else send({ action });
  });
  document.addEventListener('keyup', (e) => {
    if (e.key === ' ' && !takesText(e.target)) e.preventDefault();
  });
}

function takesText(element) {
  if (element.tagName === 'TEXTAREA' || element.isContentEditable) return true;
  return element.tagName === 'INPUT' &&
    !['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color', 'file'].includes(element.type);
}

async function start() {
  const state = await (await fetch('/api/state')).json();
  tables = state.instrument;
  wire();
  simulated = state.simulated;
  window.viewer.simulated = state.simulated;
  window.viewer.geometry = () => geometry;
  $('generators').hidden = !state.simulated;
  showSettings(state.settings);
  connect();
}

start();
