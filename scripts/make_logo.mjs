// Draws the application logo (ui/public/logo.png, 1024 × 1024): an eye-like
// ring on an indigo rounded square. Run with node when the logo changes;
// `node scripts/make_logo.mjs SIZE FILE` draws it SIZE pixels wide (the
// desktop icons in packaging/icons).
import { deflateSync } from 'node:zlib';
import { writeFileSync } from 'node:fs';

const size = Number(process.argv[2] ?? 1024);
const unit = size / 1024; // pixels per unit of the 1024-unit drawing
const pixels = Buffer.alloc(size * size * 4);

// Signed distance to a rounded square of half-size h and corner radius r.
function roundedSquare(x, y, h, r) {
  const qx = Math.abs(x) - h + r;
  const qy = Math.abs(y) - h + r;
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}
const coverage = (d) => Math.min(1, Math.max(0, 0.5 - d * unit)); // anti-aliased edge, d in units

for (let py = 0; py < size; py++) {
  for (let px = 0; px < size; px++) {
    const x = (px + 0.5) / unit - 512;
    const y = (py + 0.5) / unit - 512;
    const t = (px + py) / (2 * size);
    let [r, g, b] = [79 - 30 * t, 70 - 30 * t, 229 - 40 * t]; // indigo gradient
    const inside = coverage(roundedSquare(x, y, 480, 200));
    // The eye: an almond outline, a ring and a pupil.
    const almond = Math.hypot(x / 360, y / 220) - 1;
    const eye = coverage(Math.abs(almond * 230) - 22);
    const ring = coverage(Math.abs(Math.hypot(x, y) - 130) - 26);
    const pupil = coverage(Math.hypot(x, y) - 62);
    const white = Math.max(eye, ring, pupil);
    r = r * (1 - white) + 255 * white;
    g = g * (1 - white) + 255 * white;
    b = b * (1 - white) + 255 * white;
    const i = (py * size + px) * 4;
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = 255 * inside;
  }
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (buf) => {
  let c = 0xffffffff;
  for (const byte of buf) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA
const rows = Buffer.alloc(size * (size * 4 + 1));
for (let y = 0; y < size; y++) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
const png = Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk('IHDR', header),
  chunk('IDAT', deflateSync(rows, { level: 9 })),
  chunk('IEND', Buffer.alloc(0)),
]);
writeFileSync(process.argv[3] ?? new URL('../ui/public/logo.png', import.meta.url), png);
