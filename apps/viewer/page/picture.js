// The screen as a PNG the way the page shows it: the SDK's screen with the
// overlay (scales, markers, cursors), the spectrum when it is on, and the
// readouts beneath as text.
const LINE = 16;

export function composePicture(parts, lines) {
  const shown = parts.filter((c) => c && !c.hidden);
  const width = Math.max(...shown.map((c) => c.width));
  let height = LINE * lines.length + 8;
  for (const c of shown) if (!c.dataset.over) height += c.height;
  const out = document.createElement('canvas');
  out.width = width;
  out.height = height;
  const ctx = out.getContext('2d');
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, width, height);
  let y = 0;
  for (const c of shown) {
    // The overlay sits on the screen it belongs to.
    if (c.dataset.over) y -= c.height;
    ctx.drawImage(c, 0, y);
    y += c.height;
  }
  ctx.fillStyle = '#ddd';
  ctx.font = '12px monospace';
  ctx.textBaseline = 'top';
  for (const line of lines) {
    ctx.fillText(line, 6, y + 4);
    y += LINE;
  }
  return out;
}
