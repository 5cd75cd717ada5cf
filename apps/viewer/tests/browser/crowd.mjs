// Clients that hold the server without using it give way to those that do:
// connections that send nothing or trickle a byte at a time, renewed as the
// server drops them, and streams that never read. Node clients on the
// loopback, bounded in count and time.
import net from 'node:net';
import WebSocket from 'ws';
import { check, sleep } from './viewer.mjs';

const MOST_CONNECTS = 5000; // renewals of dropped connections, in all

function hostPort(viewer) {
  const i = viewer.host.lastIndexOf(':');
  return { host: viewer.host.slice(0, i), port: Number(viewer.host.slice(i + 1)) };
}

// `count` sockets that hold a connection open, renewed 10 ms after the
// server closes one; `trickle`: each sends a byte of a request header every
// half second.
export function holders(viewer, count, trickle) {
  const { host, port } = hostPort(viewer);
  const state = { running: true, connects: 0, sockets: new Set() };
  const open = () => {
    if (!state.running || state.connects >= MOST_CONNECTS) return;
    ++state.connects;
    const s = net.connect(port, host);
    state.sockets.add(s);
    let timer = null;
    s.on('connect', () => {
      if (!trickle) return;
      const request = `GET /api/state HTTP/1.1\r\nHost: ${viewer.host}\r\nX-Slow: `;
      let at = 0;
      timer = setInterval(() => { if (at < request.length) s.write(request[at++]); }, 500);
    });
    s.on('data', () => {});
    s.on('error', () => {});
    s.on('close', () => {
      clearInterval(timer);
      state.sockets.delete(s);
      setTimeout(open, 10);
    });
  };
  for (let i = 0; i < count; ++i) open();
  return { state, stop() { state.running = false; for (const s of state.sockets) s.destroy(); } };
}

// Fetches `path` `times` times one after another; the slowest, in ms.
async function slowest(viewer, path, times) {
  let worst = 0;
  for (let i = 0; i < times; ++i) {
    const t0 = Date.now();
    const r = await fetch(viewer.url + path);
    await r.arrayBuffer();
    check(r.status === 200, `${path} got ${r.status} with the server full of idle connections`);
    worst = Math.max(worst, Date.now() - t0);
  }
  return worst;
}

// Connections that send nothing and 20 that trickle, more than the server
// holds (`limit`, its --max-connections): the page and the state still
// answer within a second.
export async function idleCrowd(viewer, { slow = 1, limit } = {}) {
  const idle = holders(viewer, limit + 40, false);
  const trickling = holders(viewer, 20, true);
  try {
    await sleep(1000);
    const worst = Math.max(await slowest(viewer, '', 10), await slowest(viewer, 'api/state', 10));
    check(worst < 1000 * slow, `a request took ${worst} ms with the server full of idle connections`);
    return `with ${limit + 60} idle and trickling connections for ${limit} places ` +
      `(${idle.state.connects + trickling.state.connects} opened) requests answer within ${worst} ms`;
  } finally {
    idle.stop();
    trickling.stop();
  }
}

// 64 streams that never read and send a small message every second, as
// many as the server takes or more. Once theirs have stalled a new stream
// opens, and gets its frames.
export async function streamHogs(viewer, { slow = 1, count = 64 } = {}) {
  const hogs = await openHogs(viewer, count);
  const t0 = Date.now();
  try {
    // As the page does, a new stream is asked for every half second until
    // the hogs' frames have backed up and stalled (a second or so).
    let stream = null, status = 0;
    while (Date.now() - t0 < 5000 * slow) {
      ({ stream, status } = await openStream(viewer));
      if (status === 101) break;
      await sleep(500);
    }
    check(status === 101, `a new stream got ${status} with ${count} streams that never read`);
    const opened = Date.now() - t0;
    let frames = 0;
    stream.on('message', () => ++frames);
    await sleep(500);
    stream.terminate();
    check(frames >= 5, `the new stream got ${frames} frames in half a second`);
    return `with ${count} streams that never read a new one opens after ${opened} ms and gets ` +
      `${frames} frames in 0.5 s`;
  } finally {
    hogs.stop();
  }
}

function openStream(viewer) {
  return new Promise((resolve) => {
    const stream = new WebSocket(`ws://${viewer.host}/api/stream`);
    stream.on('open', () => resolve({ stream, status: 101 }));
    stream.on('unexpected-response', (_, res) => { resolve({ stream, status: res.statusCode }); stream.terminate(); });
    stream.on('error', () => resolve({ stream, status: 0 }));
  });
}

export async function openHogs(viewer, count) {
  const hogs = [];
  for (let i = 0; i < count; ++i) {
    const ws = new WebSocket(`ws://${viewer.host}/api/stream`);
    ws.on('error', () => {});
    ws.on('unexpected-response', () => {});
    ws.on('open', () => ws._socket.pause()); // reads nothing more
    const talk = setInterval(() => { if (ws.readyState === WebSocket.OPEN) ws.send('x'); }, 1000);
    hogs.push({ ws, talk });
  }
  await sleep(300);
  return { stop() { for (const h of hogs) { clearInterval(h.talk); h.ws.terminate(); } } };
}
