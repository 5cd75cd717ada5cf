import { startViewer, sleep } from './viewer.mjs';
const v = await startViewer({ program: process.argv[2], args: [] });
v.child.stderr.on('data', (d) => process.stdout.write(d));
const post = (c) => fetch(v.url + 'api/command', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(c) });
await post({ timebase: Number(process.argv[3]), roll: true, generator: { ch1: { frequency: 25 } } });
await sleep(4000);
await v.stop();
