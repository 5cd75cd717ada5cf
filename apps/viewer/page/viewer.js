'use strict';
// The live screen: frames arrive on a WebSocket as a palette and runs of
// palette indices (see frame_codec.h), readouts and settings with each one.
// Controls send commands; every tab follows the settings in the frames.

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
let image = null;
let settings = null;
let socket = null;
// The instrument's tables, from /api/state: volts per division of each range,
// and of each time base its time per division, sample rate and what it allows.
let tables = null;

// Exposed for the browser tests.
window.viewer = { frames: 0, readouts: null, settings: null, simulated: false };

function withPrefix(value, unit, digits = 3) {
  if (value === null || value === undefined || !isFinite(value)) return '-';
  const a = Math.abs(value);
  const prefixes = [[1e6, 'M'], [1e3, 'k'], [1, ''], [1e-3, 'm'], [1e-6, 'u'], [1e-9, 'n']];
  for (const [scale, p] of prefixes)
    if (a >= scale * 0.9999) return (value / scale).toPrecision(digits) + ' ' + p + unit;
  return value === 0 ? '0 ' + unit : (value / 1e-9).toPrecision(digits) + ' n' + unit;
}

function decodeFrame(buffer) {
  const view = new DataView(buffer);
  const bytes = new Uint8Array(buffer);
  if (String.fromCharCode(...bytes.subarray(0, 4)) !== 'SVF1') throw new Error('not a frame');
  const jsonLength = view.getUint32(4, true);
  const readouts = JSON.parse(new TextDecoder().decode(bytes.subarray(8, 8 + jsonLength)));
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
  return readouts;
}

function showReadouts(r) {
  $('ro-state').textContent = r.settings.running ? 'RUN' : 'STOP';
  $('ro-triggered').textContent = r.triggered === null ? '' : r.triggered ? 'triggered' : 'forced';
  $('ro-fps').textContent = r.settings.running ? r.fps.toFixed(1) + ' fps' : '';
  $('ro-tdiv').textContent = withPrefix(r.timePerDiv, 's');
  $('ro-rate').textContent = withPrefix(r.sampleRate, 'S/s');
  r.channels.forEach((c, i) => {
    const n = i + 1;
    $('ro-vdiv' + n).textContent = withPrefix(c.vdiv, 'V');
    $('ro-freq' + n).textContent = c.frequency > 0 ? withPrefix(c.frequency, 'Hz') : '-';
    $('ro-freq' + n).classList.toggle('aliased', c.aliased === true);
    $('ro-freq' + n).title = c.aliased ? 'above half the roll rate: the trace is an alias' : '';
    $('ro-vpp' + n).textContent = (c.clipped ? '>' : '') + withPrefix(c.vpp, 'V');
    $('ro-mean' + n).textContent = withPrefix(c.mean, 'V');
  });
}

// Puts a value into a control unless the user is working on it.
function setControl(element, value) {
  if (!element || document.activeElement === element) return;
  if (element.type === 'checkbox') element.checked = value;
  else element.value = String(value);
}

function showSettings(s) {
  settings = s;
  window.viewer.settings = s;
  setControl($('timebase'), s.timebase);
  const timeBase = tables.timeBases[s.timebase];
  $('roll').disabled = !s.roll && !timeBase.roll;
  $('softTrigger').disabled = !s.softTrigger && !timeBase.softTrigger[s.record];
  for (const option of $('timebase').options) option.disabled = s.roll && !tables.timeBases[option.value].roll;
  for (const id of ['sweep', 'record', 'interpolation', 'softTrigger', 'alternate', 'xy', 'roll'])
    setControl($(id), s[id]);
  setControl($('trigger-source'), s.trigger.source);
  setControl($('trigger-slope'), s.trigger.slope);
  setControl($('trigger-level'), s.trigger.level);
  setControl($('trigger-position'), s.trigger.position);
  for (const ch of ['ch1', 'ch2']) {
    const box = document.querySelector(`[data-channel=${ch}]`);
    for (const field of ['enabled', 'vdiv', 'coupling', 'position'])
      setControl(box.querySelector(`[data-field=${field}]`), s[ch][field]);
    const gen = document.querySelector(`[data-generator=${ch}]`);
    for (const field of ['wave', 'frequency', 'amplitude', 'offset', 'noise'])
      setControl(gen.querySelector(`[data-field=${field}]`), s.generator[ch][field]);
  }
}

async function send(command) {
  const message = $('message');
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
    showSettings(body.settings);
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
    showReadouts(r);
    showSettings(r.settings);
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

function wire() {
  buildChannels();
  tables.timeBases.forEach((t, i) => {
    const option = new Option(t.label + '/div', i);
    option.title = withPrefix(t.sampleRate, 'S/s');
    $('timebase').add(option);
  });
  for (const select of document.querySelectorAll('[data-field=vdiv]'))
    tables.voltsPerDivision.forEach((v) => select.add(new Option(v < 1 ? `${Math.round(v * 1000)} mV` : `${v} V`, v)));

  $('run').onclick = () => send({ action: settings && settings.running ? 'stop' : 'run' });
  $('single').onclick = () => send({ action: 'single' });
  $('autoset').onclick = () => send({ action: 'autoset' });
  $('timebase').onchange = (e) => send({ timebase: Number(e.target.value) });
  for (const id of ['sweep', 'record', 'interpolation'])
    $(id).onchange = (e) => send({ [id]: e.target.value });
  for (const id of ['softTrigger', 'alternate', 'xy', 'roll'])
    $(id).onchange = (e) => send({ [id]: e.target.checked });
  $('trigger-source').onchange = (e) => send({ trigger: { source: e.target.value } });
  $('trigger-slope').onchange = (e) => send({ trigger: { slope: e.target.value } });
  $('trigger-level').onchange = (e) => send({ trigger: { level: number(e.target) } });
  $('trigger-position').onchange = (e) => send({ trigger: { position: number(e.target) } });
  for (const box of document.querySelectorAll('[data-channel]')) {
    const ch = box.dataset.channel;
    for (const element of box.querySelectorAll('[data-field]')) {
      const field = element.dataset.field;
      element.onchange = () => send({ [ch]: { [field]: element.type === 'checkbox'
        ? element.checked : field === 'coupling' ? element.value : number(element) } });
    }
  }
  for (const box of document.querySelectorAll('[data-generator]')) {
    const ch = box.dataset.generator;
    for (const element of box.querySelectorAll('[data-field]')) {
      const field = element.dataset.field;
      element.onchange = () => send({ generator: { [ch]: {
        [field]: field === 'wave' ? element.value : number(element) } } });
    }
  }
  $('save-png').onclick = () => canvas.toBlob((blob) => {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'screen.png';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }, 'image/png');

  // Space is run/stop and `a` autoset wherever the focus is but in a field
  // that takes text; a button, box or list under the focus does not act on
  // them (a box or button acts on space when the key comes up).
  document.addEventListener('keydown', (e) => {
    if (takesText(e.target) || e.ctrlKey || e.metaKey || e.altKey || e.repeat) return;
    if (e.key === ' ') {
      e.preventDefault();
      send({ action: settings && settings.running ? 'stop' : 'run' });
    } else if (e.key === 'a') {
      e.preventDefault();
      send({ action: 'autoset' });
    }
  });
  document.addEventListener('keyup', (e) => {
    if (e.key === ' ' && !takesText(e.target)) e.preventDefault();
  });
}

function takesText(element) {
  if (element.tagName === 'TEXTAREA' || element.isContentEditable) return true;
  return element.tagName === 'INPUT' &&
    !['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'color'].includes(element.type);
}

async function start() {
  const state = await (await fetch('/api/state')).json();
  tables = state.instrument;
  wire();
  window.viewer.simulated = state.simulated;
  $('generators').hidden = !state.simulated;
  showSettings(state.settings);
  connect();
}

start();
