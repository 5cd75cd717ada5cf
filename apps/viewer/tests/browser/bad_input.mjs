// Bad requests: each gets its status, the server stays up and the settings
// stay as they were.
import net from 'node:net';
import WebSocket from 'ws';
import { check } from './viewer.mjs';

// Sends raw bytes and gives the status of the reply (0 when the connection
// closes without one).
export function rawRequest(host, text) {
  const [address, port] = [host.slice(0, host.lastIndexOf(':')), Number(host.slice(host.lastIndexOf(':') + 1))];
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, address);
    let reply = '';
    socket.setTimeout(10000, () => { socket.destroy(); reject(new Error('no reply to ' + text.slice(0, 60))); });
    socket.on('data', (d) => {
      reply += d;
      const m = reply.match(/^HTTP\/1\.1 (\d{3})/);
      if (m && reply.includes('\r\n\r\n')) {
        socket.destroy();
        resolve({ status: Number(m[1]), reply });
      }
    });
    socket.on('error', () => resolve({ status: 0, reply }));
    socket.on('close', () => resolve({ status: 0, reply }));
    socket.write(text);
  });
}

// `headers`: name to value, or to a list of values for a field given more than once.
function request(host, method, path, { headers = {}, body = '' } = {}) {
  const lines = [`${method} ${path} HTTP/1.1`];
  if (!headers.Host) lines.push(`Host: ${host}`);
  for (const [k, v] of Object.entries(headers))
    for (const value of [v].flat()) lines.push(`${k}: ${value}`);
  if (body || method === 'POST') lines.push(`Content-Length: ${Buffer.byteLength(body)}`);
  lines.push('Connection: close', '', '');
  return rawRequest(host, lines.join('\r\n') + body);
}

const state = async (viewer) => (await (await fetch(viewer.url + 'api/state')).json()).settings;

function websocketStatus(viewer, options) {
  return new Promise((resolve) => {
    const ws = new WebSocket(`ws://${viewer.host}/api/stream`, options);
    ws.on('open', () => { ws.close(); resolve(101); });
    ws.on('unexpected-response', (_, res) => { resolve(res.statusCode); ws.terminate(); });
    ws.on('error', () => resolve(0));
  });
}

export async function badInput(viewer) {
  const host = viewer.host;
  const port = host.slice(host.lastIndexOf(':') + 1);
  const before = JSON.stringify(await state(viewer));
  const json = { 'Content-Type': 'application/json' };
  const cases = [
    ['oversized body', 413, 'POST', '/api/command', { headers: json, body: '{"timebase":' + ' '.repeat(70000) + '1}' }],
    ['malformed JSON', 400, 'POST', '/api/command', { headers: json, body: '{"timebase":' }],
    ['not an object', 400, 'POST', '/api/command', { headers: json, body: '[1,2]' }],
    ['unknown field', 400, 'POST', '/api/command', { headers: json, body: '{"timebase":3,"colour":1}' }],
    ['wrong type', 400, 'POST', '/api/command', { headers: json, body: '{"timebase":"fast"}' }],
    ['out of range', 400, 'POST', '/api/command', { headers: json, body: '{"trigger":{"position":101}}' }],
    ['key given twice', 400, 'POST', '/api/command', { headers: json, body: '{"timebase":3,"timebase":20}' }],
    ['command as text', 415, 'POST', '/api/command', { headers: { 'Content-Type': 'text/plain' }, body: '{"timebase":3}' }],
    ['command as a form', 415, 'POST', '/api/command',
      { headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: '{"timebase":3}' }],
    ['GET a command', 405, 'GET', '/api/command', {}],
    ['POST a page', 405, 'POST', '/', { body: 'x' }],
    ['DELETE the state', 405, 'DELETE', '/api/state', {}],
    ['PUT the records', 405, 'PUT', '/api/records.csv', { body: 'x' }],
    ['parent path', 400, 'GET', '/../etc/passwd', {}],
    ['encoded parent path', 400, 'GET', '/%2e%2e/%2e%2e/etc/passwd', {}],
    ['backslash path', 400, 'GET', '/..\\..\\windows\\win.ini', {}],
    ['page path upwards', 400, 'GET', '/api/../../viewer.js', {}],
    ['unknown page', 404, 'GET', '/etc/passwd', {}],
    ['foreign Host', 403, 'GET', '/api/state', { headers: { Host: `rebound.example:${port}` } }],
    ['Host of another port', 403, 'GET', '/', { headers: { Host: '127.0.0.1:1' } }],
    ['Host twice', 400, 'GET', '/api/state', { headers: { Host: [host, `rebound.example:${port}`] } }],
    ['foreign Origin on a command', 403, 'POST', '/api/command', { headers: { ...json, Origin: 'http://evil.example' }, body: '{"timebase":3}' }],
    ['Origin of another scheme', 403, 'POST', '/api/command', { headers: { ...json, Origin: `https://${host}` }, body: '{"timebase":3}' }],
    ['stream without upgrade', 400, 'GET', '/api/stream', {}],
    ['too many header fields', 431, 'GET', '/', { headers: Object.fromEntries(Array.from({ length: 80 }, (_, i) => [`X-Field-${i}`, 'v'])) }],
    ['header too large', 431, 'GET', '/', { headers: { 'X-Big': 'v'.repeat(9000) } }],
  ];
  const results = [];
  for (const [name, status, method, path, options] of cases) {
    const got = (await request(host, method, path, options)).status;
    results.push(`${name}: ${got}`);
    check(got === status, `${name}: status ${got}, expected ${status}`);
  }
  const garbage = await rawRequest(host, 'HELLO\r\n\r\n');
  check(garbage.status === 400, `garbage: status ${garbage.status}`);
  check(await websocketStatus(viewer, { origin: 'http://evil.example' }) === 403, 'a foreign Origin opened a stream');
  check(await websocketStatus(viewer, { origin: `http://${host}` }) === 101, 'the page\'s own Origin could not open a stream');
  check(JSON.stringify(await state(viewer)) === before, 'bad requests changed the settings');
  check((await fetch(viewer.url)).status === 200, 'the server is gone');
  return results;
}
