// A web page must not drive a SCPI port: a page served from another loopback
// port makes the browser send a no-cors fetch with a text/plain body of
// ":STOP" to the SCPI port; the server must close that connection unread
// (its notices say so) and the instrument keep running. The same line from a
// SCPI client then stops it, so the check can fail. Shared by the test
// host's run (cross_protocol.mjs) and the viewer's browser tests.
import http from 'node:http';
import net from 'node:net';

// One SCPI query over a raw socket.
export function query(port, line) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let reply = '';
    socket.setTimeout(10000, () => { socket.destroy(); reject(new Error('no answer to ' + line)); });
    socket.on('data', (d) => {
      reply += d;
      if (reply.endsWith('\n')) { socket.end(); resolve(reply.trim()); }
    });
    socket.on('error', reject);
    socket.write(line + '\n');
  });
}

function servePage(scpiPort) {
  const page = `<!doctype html><title>elsewhere</title><script>
    window.attack = () => Promise.race([
      fetch('http://127.0.0.1:${scpiPort}/', {
        method: 'POST', mode: 'no-cors', headers: { 'Content-Type': 'text/plain' }, body: ':STOP\\n',
      }).then(() => 'answered', (e) => 'failed: ' + e.message),
      new Promise((resolve) => setTimeout(() => resolve('no answer within 3 s'), 3000))]);
  </script>`;
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(page);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Runs the attack with `browser` on the SCPI server at `port`, whose notices
// so far `notices()` gives; `check(condition, what)` takes each finding.
// Leaves the instrument stopped.
export async function crossProtocol(browser, { port, notices, check }) {
  const page = await servePage(port);
  const tab = await browser.newPage();
  try {
    check(await query(port, ':RUN;:RSTate?') === 'RUN', 'the instrument runs');
    await tab.goto(`http://127.0.0.1:${page.address().port}/`);
    const outcome = await tab.evaluate(() => window.attack());
    console.log(`       the page's fetch: ${outcome}`);
    await new Promise((r) => setTimeout(r, 300));
    check(notices().includes('closed a connection that sent HTTP'),
      'the server closed the browser\'s connection as HTTP');
    check(await query(port, ':RSTate?') === 'RUN', 'the instrument still runs after the page\'s :STOP');
    check(await query(port, ':SYST:ERR?') === '0,"No error"', 'nothing of the request ran');
    check(await query(port, ':STOP;:RSTate?') === 'STOP', 'the same :STOP from a SCPI client stops it');
  } finally {
    await tab.close();
    page.close();
  }
}
