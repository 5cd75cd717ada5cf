// Load, bounded in count and time: 32 streams at once and a burst of
// commands, while acquisition keeps its frame rate; a client that reads
// nothing does not hold the others back. At the limit of streams a new one
// takes the place of the one that reads nothing; with every stream
// reading, one more gets 503.
import WebSocket from 'ws';
import { check, sleep } from './viewer.mjs';

const STREAMS = 32;
const SECONDS = 5;
const COMMANDS = 300;

const readouts = async (viewer) => (await (await fetch(viewer.url + 'api/state')).json()).readouts;

function openStream(viewer, { paused = false } = {}) {
  return new Promise((resolve, reject) => {
    const ws = new WebSocket(`ws://${viewer.host}/api/stream`);
    const stream = { ws, frames: 0, lastAt: 0 };
    ws.on('message', () => {
      stream.frames++;
      stream.lastAt = Date.now();
    });
    ws.on('open', () => {
      if (paused) ws._socket.pause(); // reads nothing: the server's writes back up
      resolve(stream);
    });
    ws.on('unexpected-response', (_, res) => reject(Object.assign(new Error('refused'), { status: res.statusCode })));
    ws.on('error', reject);
  });
}

async function frameRate(viewer, seconds) {
  const a = await readouts(viewer);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const b = await readouts(viewer);
  return (b.frame - a.frame) / ((Date.now() - t0) / 1000);
}

export async function load(viewer, { maxStreams, minShare }) {
  const idle = await frameRate(viewer, 2);
  const slow = await openStream(viewer, { paused: true });
  const streams = await Promise.all(Array.from({ length: STREAMS }, () => openStream(viewer)));
  const t0 = Date.now();
  const a = await readouts(viewer);
  let accepted = 0;
  const burst = (async () => {
    for (let i = 0; i < COMMANDS; i += 10) {
      const replies = await Promise.all(Array.from({ length: 10 }, (_, k) =>
        fetch(viewer.url + 'api/command', { method: 'POST', headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({ trigger: { position: 45 + ((i + k) % 10) } }) })));
      accepted += replies.filter((r) => r.ok).length;
    }
  })();
  await sleep(SECONDS * 1000);
  await burst;
  const b = await readouts(viewer);
  const seconds = (Date.now() - t0) / 1000;
  const loaded = (b.frame - a.frame) / seconds;
  check(accepted === COMMANDS, `${accepted} of ${COMMANDS} commands accepted`);
  check(loaded >= idle * 0.75, `acquisition fell from ${idle.toFixed(1)} to ${loaded.toFixed(1)} frames/s under load`);
  // Streams may skip frames (under Wine all socket traffic goes through one
  // wineserver), but none may starve or stall.
  const least = Math.min(...streams.map((s) => s.frames));
  check(least >= loaded * seconds * minShare, `a stream got only ${least} frames of ${Math.round(loaded * seconds)}`);
  const stalled = streams.filter((s) => Date.now() - s.lastAt > 2000).length;
  check(stalled === 0, `${stalled} streams got no frame in the last 2 s`);

  // Up to the limit; then the stream that reads nothing gives its place, and
  // with every stream reading there is a clear refusal.
  const more = await Promise.all(Array.from({ length: maxStreams - STREAMS - 1 }, () => openStream(viewer)));
  more.push(await openStream(viewer)); // the limit is full: in place of the stalled one
  let refused = 0;
  try {
    await openStream(viewer);
  } catch (e) {
    refused = e.status;
  }
  check(refused === 503, `the stream beyond ${maxStreams} got ${refused}, not 503`);
  for (const s of [slow, ...streams, ...more]) s.ws.terminate();
  await fetch(viewer.url + 'api/command', { method: 'POST', headers: { 'Content-Type': 'application/json' },
    body: '{"trigger":{"position":50}}' });
  return { idleFps: idle, loadedFps: loaded, streams: STREAMS, commands: COMMANDS,
    leastFramesPerStream: least, framesMade: Math.round(loaded * seconds), seconds };
}
