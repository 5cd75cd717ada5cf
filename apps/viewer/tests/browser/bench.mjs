// Frame rate benchmark of scope-view (not a test): frames per second, the
// acquisition thread's CPU time per frame and the delay from a record's read
// to its frame reaching a client, at several time bases with instant captures.
// --everything: with the measurement panel, the spectrum, the math trace,
// timed persistence and both time cursors on.
//   node bench.mjs --program PATH [--wine PREFIX] [--seconds S] [--max-fps N] [--timebases 8,12]
//                  [--everything]
import { parseArgs } from 'node:util';
import WebSocket from 'ws';
import { sleep, startViewer } from './viewer.mjs';

const { values } = parseArgs({ options: { program: { type: 'string' }, wine: { type: 'string' },
  seconds: { type: 'string', default: '4' }, 'max-fps': { type: 'string', default: '60' }, timebases: { type: 'string', default: '2,5,8,9,10,11,12,13,15,16,17' },
  everything: { type: 'boolean', default: false } } });
const everything = { measurements: true, spectrum: { on: true, window: 'hann' }, math: { on: true },
  persistence: { mode: 'timed', seconds: 1 }, cursors: { time: { on: true, a: -1e-4, b: 1e-4 } } };
const seconds = Number(values.seconds);
const nowMicros = () => (performance.timeOrigin + performance.now()) * 1000;

function readouts(data) {
  const length = data.readUInt32LE(4);
  return JSON.parse(data.subarray(8, 8 + length).toString());
}

const viewer = await startViewer({ program: values.program, wine: values.wine, args: ['--instant', '--max-fps', values['max-fps']] });
const post = (command) => fetch(viewer.url + 'api/command', { method: 'POST',
  headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(command) });
const ws = new WebSocket(`ws://${viewer.host}/api/stream`);
let listener = () => {};
ws.on('message', (data) => listener(readouts(data), nowMicros(), data.length));
await new Promise((r) => ws.on('open', r));

const rows = [];
try {
  if (values.everything) await post(everything);
  for (const timebase of values.timebases.split(',').map(Number)) {
    await post({ timebase, trigger: { position: 50 } });
    await sleep(1500); // settle, and a full window for the fps readout
    const delays = [];
    let last = null, bytes = 0;
    listener = (r, at, size) => {
      if (r.settings.timebase !== timebase) return;
      delays.push((at - r.readAt) / 1000);
      bytes += size;
      last = r;
    };
    const t0 = nowMicros();
    await sleep(seconds * 1000);
    const elapsed = (nowMicros() - t0) / 1e6;
    listener = () => {};
    delays.sort((a, b) => a - b);
    const q = (f) => delays.length ? delays[Math.min(delays.length - 1, Math.floor(f * delays.length))] : NaN;
    rows.push({ timebase, perDiv: last ? last.timePerDiv : NaN, fps: delays.length / elapsed,
      cpuMs: last ? last.cpuPerFrame * 1000 : NaN, p50: q(0.5), p95: q(0.95),
      kB: delays.length ? bytes / delays.length / 1024 : NaN });
  }
} finally {
  ws.terminate();
  await viewer.stop();
}
const name = values.wine ? 'scope-view.exe under Wine' : 'scope-view (native)';
console.log(`${name}, instant captures, both channels, trigger at 50 %, ${seconds} s per row` +
  (values.everything ? ', with the measurement panel, spectrum, math, persistence and cursors on' : ''));
console.log('time base | time/div | frames/s | CPU ms/frame | read-to-client ms p50 / p95 | kB/frame');
for (const r of rows)
  console.log(`${String(r.timebase).padStart(9)} | ${(r.perDiv * 1e6).toPrecision(3).padStart(6)} us | ` +
    `${r.fps.toFixed(1).padStart(8)} | ${r.cpuMs.toFixed(2).padStart(12)} | ` +
    `${r.p50.toFixed(2).padStart(8)} / ${r.p95.toFixed(2).padEnd(8)} | ${r.kB.toFixed(1)}`);
