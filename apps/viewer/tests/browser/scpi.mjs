// The page and SCPI drive one instrument: what a SCPI client sets shows on
// the page (its controls and readouts), what the page sets SCPI reads back,
// SCPI's run and stop show as the page's, :DISPlay:DATA? PNG is the picture
// the page paints, pixel for pixel, and a page of another site cannot stop
// the instrument through the SCPI port.
import net from 'node:net';
import { crossProtocol } from '../../../scpi/tests/browser/cross_protocol_check.mjs';
import { check, waitFor } from './viewer.mjs';

// A SCPI client on one raw socket: answers end with a newline; a block is
// #<digits><length><bytes> and its newline.
class ScpiClient {
  static open(port) {
    return new Promise((resolve, reject) => {
      const socket = net.connect(port, '127.0.0.1', () => resolve(new ScpiClient(socket)));
      socket.on('error', reject);
    });
  }

  constructor(socket) {
    this.socket = socket;
    this.input = Buffer.alloc(0);
    this.waiting = null;
    socket.on('data', (d) => {
      this.input = Buffer.concat([this.input, d]);
      this.waiting?.();
    });
  }

  // Resolves with what `take` finds complete in the input (it returns null
  // until then), within 20 s.
  next(take) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no answer from the SCPI port')), 20000);
      this.waiting = () => {
        const got = take();
        if (got === null) return;
        clearTimeout(timer);
        this.waiting = null;
        resolve(got);
      };
      this.waiting();
    });
  }

  write(line) { this.socket.write(line + '\n'); }

  query(line) {
    this.write(line);
    return this.next(() => {
      const end = this.input.indexOf(10);
      if (end < 0) return null;
      const answer = this.input.subarray(0, end).toString();
      this.input = this.input.subarray(end + 1);
      return answer;
    });
  }

  queryBlock(line) {
    this.write(line);
    return this.next(() => {
      if (this.input.length < 2) return null;
      const digits = Number(String.fromCharCode(this.input[1]));
      const length = Number(this.input.subarray(2, 2 + digits).toString());
      const start = 2 + digits;
      if (this.input.length < start + length + 1) return null;
      const block = this.input.subarray(start, start + length);
      this.input = this.input.subarray(start + length + 1);
      return block;
    });
  }

  close() { this.socket.end(); }
}

const settings = (page) => page.evaluate(() => window.viewer.settings);
const control = (page, selector) => page.$eval(selector, (e) => e.value);

// The canvas and the PNG decoded by the browser, compared pixel for pixel.
const samePicture = (page, png) => page.evaluate(async (bytes) => {
  const image = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
  const screen = document.getElementById('screen');
  if (image.width !== screen.width || image.height !== screen.height)
    return `the PNG is ${image.width} x ${image.height}, the screen ${screen.width} x ${screen.height}`;
  const copy = new OffscreenCanvas(image.width, image.height).getContext('2d');
  copy.drawImage(image, 0, 0);
  const a = copy.getImageData(0, 0, image.width, image.height).data;
  const b = screen.getContext('2d').getImageData(0, 0, image.width, image.height).data;
  let differ = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++differ;
  return differ ? `${differ} bytes of the pixels differ` : 'same';
}, [...png]);

export async function scpiAndPage(browser, viewer, { slow = 1 } = {}) {
  check(viewer.scpiPort, 'scope-view named no SCPI port (--scpi)');
  const page = await browser.newPage();
  await page.goto(viewer.url, { waitUntil: 'load' });
  const scpi = await ScpiClient.open(viewer.scpiPort);
  const said = [];
  try {
    await waitFor(() => page.evaluate(() => window.viewer.frames > 0), 10000 * slow, 'frames');

    // SCPI sets, the page shows.
    scpi.write(':RUN;:TIM:SCAL 2ms;:CHAN1:SCAL 2V;:CHAN1:POS 1;:TRIG:SLOP NEG;LEV 0.5;:ACQ:POIN 32768');
    check(await scpi.query(':SYST:ERR?') === '0,"No error"', 'SCPI refused the settings');
    const shown = await waitFor(async () => {
      const s = await settings(page);
      return s && s.timebase === 17 && s.ch1.vdiv === 2 && s.ch1.position === 1 &&
        s.trigger.slope === 'falling' && s.trigger.level === 0.5 && s.record === '32k' ? s : null;
    }, 10000 * slow, 'the page to show what SCPI set');
    check(await control(page, '#timebase') === '17' && await control(page, '#trigger-slope') === 'falling' &&
      await control(page, '#record') === '32k' &&
      await control(page, '[data-channel=ch1] [data-field=vdiv]') === '2',
    `the page's controls do not show what SCPI set: ${JSON.stringify(shown)}`);
    await waitFor(() => page.evaluate(() => document.getElementById('ro-tdiv').textContent === '2.00 ms'),
      10000 * slow, 'the readouts at 2 ms/div');
    said.push('the page shows what SCPI set');

    // The page sets, SCPI reads.
    check(await page.evaluate(() => window.viewer.send({ timebase: 15, ch2: { vdiv: 0.5 },
      trigger: { source: 'ch2' } })), 'the page\'s command was refused');
    const read = await scpi.query(':TIM:SCAL?;:CHAN2:SCAL?;:TRIG:SOUR?;:CHAN1:SCAL?');
    check(read === '4E-04;5E-01;CHAN2;2E+00', `SCPI reads ${read} after the page's command`);
    said.push('SCPI reads what the page set');

    // Stop and run from SCPI, on the page; the held screen as SCPI's PNG.
    scpi.write(':STOP');
    await waitFor(() => page.evaluate(() => document.getElementById('ro-state').textContent === 'STOP'),
      10000 * slow, 'the page to show STOP');
    const png = await scpi.queryBlock(':DISP:DATA? PNG');
    const compared = await samePicture(page, png);
    check(compared === 'same', `:DISP:DATA? PNG is not the page's screen: ${compared}`);
    said.push(`:DISP:DATA? PNG is the page's screen (${png.length} bytes)`);
    scpi.write(':RUN');
    await waitFor(() => page.evaluate(() => document.getElementById('ro-state').textContent === 'RUN'),
      10000 * slow, 'the page to show RUN');

    const findings = [];
    await crossProtocol(browser, { port: viewer.scpiPort, notices: viewer.stderr,
      check: (ok, what) => findings.push([ok, what]) });
    for (const [ok, what] of findings) check(ok, 'cross-protocol: ' + what);
    said.push('a page of another site cannot stop it through the SCPI port');
  } finally {
    scpi.write('*RST');
    await scpi.query('*OPC?').catch(() => {});
    scpi.close();
    await page.close();
  }
  return said.join('; ');
}
