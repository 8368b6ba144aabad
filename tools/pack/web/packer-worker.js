"use strict";
// The page's pack maker, off the page's thread, in two workers of this one script: the
// "decoder" has the browser decode each photo (its orientation tag and colour profile
// honoured), cuts out its 4:3 region and brings it down to a bounded size; the other runs the
// packer module (packer.cpp), which makes the exact crop, resamples, quantises, measures and
// writes the pack. One photo is decoded at a time, so forty camera photos fit a phone, and
// the next is decoded while the module works on the one before.
const BUILD = "@QUADRELLO_BUILD@";
const DECODER = self.name === "decoder";
if (!DECODER) importScripts("packer.js?v=" + BUILD);

// The 4:3 region handed to the module at most this large: three times the screen's width,
// so the module's Lanczos filter makes the last step from enough pixels.
const MAX_CROP_W = 960, MAX_CROP_H = 720;

const ready = DECODER ? Promise.resolve(null)
                      : makePacker({ locateFile: (f) => f + "?v=" + BUILD });

function bytesIn(M, bytes) {
  const p = M._packer_alloc(bytes.length);
  M.HEAPU8.set(bytes, p);
  return p;
}
function stringIn(M, s) {
  const n = M.lengthBytesUTF8(s) + 1;
  const p = M._packer_alloc(n);
  M.stringToUTF8(s, p, n);
  return p;
}
const result = (M) => M.HEAPU8.slice(M._packer_result(), M._packer_result() + M._packer_result_size());
const reason = (M) => M.UTF8ToString(M._packer_error());

// The largest 4:3 region of a w x h picture (align 0 centred, 1 top, 2 bottom for a tall one).
// The module crops again exactly what it gets; this only spares the browser the rest.
function crop43(w, h, align) {
  if (w * 3 >= h * 4) {
    const cw = Math.min(w, Math.max(1, Math.round(h * 4 / 3)));
    return [Math.floor((w - cw) / 2), 0, cw, h];
  }
  const ch = Math.min(h, Math.max(1, Math.round(w * 3 / 4)));
  return [0, align === 1 ? 0 : align === 2 ? h - ch : Math.floor((h - ch) / 2), w, ch];
}

// A picture's stored size from its header (JPEG, PNG, GIF, WebP), or null: read before
// anything is decoded, so a picture too large to hold is refused, not decoded.
async function storedSize(blob) {
  const b = new Uint8Array(await blob.slice(0, 256 * 1024).arrayBuffer());
  const be16 = (i) => b[i] << 8 | b[i + 1], le16 = (i) => b[i] | b[i + 1] << 8;
  const le24 = (i) => b[i] | b[i + 1] << 8 | b[i + 2] << 16;
  const text = (i, s) => String.fromCharCode(...b.subarray(i, i + s.length)) === s;
  if (b.length >= 24 && b[0] === 0x89 && text(1, "PNG"))
    return { jpeg: false, w: (be16(16) * 65536 + be16(18)), h: (be16(20) * 65536 + be16(22)) };
  if (b.length >= 10 && text(0, "GIF8")) return { jpeg: false, w: le16(6), h: le16(8) };
  if (b.length >= 30 && text(0, "RIFF") && text(8, "WEBP")) {
    if (text(12, "VP8X")) return { jpeg: false, w: 1 + le24(24), h: 1 + le24(27) };
    if (text(12, "VP8 ")) return { jpeg: false, w: le16(26) & 0x3fff, h: le16(28) & 0x3fff };
    if (text(12, "VP8L"))
      return { jpeg: false, w: 1 + (b[21] | (b[22] & 0x3f) << 8),
               h: 1 + (b[22] >> 6 | b[23] << 2 | (b[24] & 0x0f) << 10) };
  }
  if (b.length >= 4 && b[0] === 0xff && b[1] === 0xd8) {
    for (let i = 2; i + 9 < b.length;) {
      if (b[i] !== 0xff) return null;
      const m = b[i + 1];
      if (m === 0xff) { i++; continue; }
      if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc)
        return { jpeg: true, w: be16(i + 7), h: be16(i + 5) };
      i += 2 + be16(i + 2);
    }
  }
  return null;
}

// A JPEG is decoded at a reduced scale where the browser can (its decoder takes eighths):
// enough that the 4:3 region still has about DECODE_SIDE pixels on its longer side.
const DECODE_SIDE = 1280;
// Pixels decoded at most for one picture (4 bytes each): more would not fit a phone's tab.
const MAX_DECODED = 40e6;

async function decodeWhole(blob, size) {
  if (typeof ImageDecoder !== "undefined" && blob.type &&
      await ImageDecoder.isTypeSupported(blob.type).catch(() => false)) {
    try {
      const dec = new ImageDecoder({ data: blob.stream(), type: blob.type,
                                     desiredWidth: DECODE_SIDE, desiredHeight: DECODE_SIDE,
                                     preferAnimation: false });
      try {
        const { image } = await dec.decode({ frameIndex: 0 });
        try {
          return await createImageBitmap(image); // turned by the orientation tag
        } finally {
          image.close();
        }
      } finally {
        dec.close();
      }
    } catch (e) {
      // A type that the name promised but the bytes do not keep: the browser's own sniffing.
    }
  }
  if (size && size.jpeg) size = { ...size, jpeg: false };
  if (size && size.w * size.h > MAX_DECODED) throw new RangeError(`${size.w} x ${size.h}`);
  return createImageBitmap(blob, { imageOrientation: "from-image" });
}

// The decoded photo, cut to its largest 4:3 region and, when larger, brought down to
// MAX_CROP_W x MAX_CROP_H by the browser's best filter: RGBA pixels.
async function decode(blob, align) {
  const size = await storedSize(blob);
  if (size) {
    // A JPEG decodes at no less than an eighth on each side.
    const k = size.jpeg ? Math.min(8, Math.max(1, Math.ceil(8 * DECODE_SIDE / Math.max(size.w, size.h)))) / 8 : 1;
    if (size.w * size.h * k * k > MAX_DECODED) throw new RangeError(`${size.w} x ${size.h}`);
  }
  const full = await decodeWhole(blob, size);
  let cut;
  try {
    const [x, y, w, h] = crop43(full.width, full.height, align);
    const k = Math.min(1, MAX_CROP_W / w, MAX_CROP_H / h);
    cut = await createImageBitmap(full, x, y, w, h, {
      resizeWidth: Math.max(1, Math.round(w * k)), resizeHeight: Math.max(1, Math.round(h * k)),
      resizeQuality: "high" });
  } finally {
    full.close();
  }
  try {
    const canvas = new OffscreenCanvas(cut.width, cut.height);
    const g = canvas.getContext("2d", { willReadFrequently: true });
    g.drawImage(cut, 0, 0);
    return { width: cut.width, height: cut.height,
             rgba: new Uint8Array(g.getImageData(0, 0, cut.width, cut.height).data.buffer) };
  } finally {
    cut.close();
  }
}

const ops = {
  // A new pack on the game's own three puzzle archives.
  async begin(M, { archives }) {
    const ps = archives.map((a) => bytesIn(M, a));
    const ok = M._packer_begin(ps[0], archives[0].length, ps[1], archives[1].length,
                               ps[2], archives[2].length);
    ps.forEach((p) => M._packer_free(p));
    if (!ok) throw new Error(reason(M));
    return {};
  },
  // The decoder's one task: a photo's pixels, or the reason it cannot be read.
  async decode(M, { file, align }) {
    try {
      return { ok: true, ...(await decode(file, align || 0)) };
    } catch (e) {
      if (e instanceof RangeError) return { ok: false, reason: "too large", size: e.message };
      // Any other failure: the browser cannot read it (not a picture, cut short, a format it
      // does not know).
      return { ok: false, reason: "cannot be read as a picture" };
    }
  },
  // One decoded photo: its number, how easy it is and its look as the game shows it
  // (160 x 100 RGBA).
  async add(M, { rgba, width, height, name, align }) {
    const p = bytesIn(M, rgba);
    const n = stringIn(M, name);
    const index = M._packer_add(p, width, height, align || 0, n);
    M._packer_free(p);
    M._packer_free(n);
    if (index < 0) return { ok: false, reason: reason(M) };
    M._packer_preview(index);
    return { ok: true, index, ease: M._packer_ease(index), alike: M._packer_alike(index),
             warned: M._packer_warned(index) === 1, preview: result(M) };
  },
  // The pictures' numbers, easiest first.
  async order(M, { count }) {
    const at = M._packer_order() >> 2;
    return { order: Array.from(M.HEAPU32.subarray(at, at + count)) };
  },
  // The pack of the chosen pictures in that order: the bundle's bytes.
  async finish(M, { chosen }) {
    const p = M._packer_alloc(chosen.length * 4);
    M.HEAPU32.set(chosen, p >> 2);
    const ok = M._packer_finish(p, chosen.length);
    M._packer_free(p);
    if (!ok) throw new Error(reason(M));
    return { bundle: result(M) };
  },
  // A bundle as the game reads it: taken, or refused with the reader's reason.
  async check(M, { bundle }) {
    const p = bytesIn(M, bundle);
    const ok = M._packer_check(p, bundle.length) === 1;
    M._packer_free(p);
    return { ok, reason: ok ? "" : reason(M) };
  },
  // The contact sheet of a bundle: 40 thumbnails of 160 x 120, 8 across, 5 down.
  async sheet(M, { bundle }) {
    const p = bytesIn(M, bundle);
    const ok = M._packer_sheet(p, bundle.length) === 1;
    M._packer_free(p);
    if (!ok) return { ok: false, reason: reason(M) };
    return { ok: true, width: 1280, height: 600, cols: 8, rows: 5, thumbW: 160, thumbH: 120,
             rgba: new Uint8ClampedArray(result(M).buffer),
             labels: reason(M).split("\n").slice(0, 40) };
  },
};

self.onmessage = async (event) => {
  const { id, op, args } = event.data;
  try {
    const M = await ready;
    const answer = await ops[op](M, args || {});
    const transfer = [];
    for (const v of Object.values(answer))
      if (v && v.buffer instanceof ArrayBuffer) transfer.push(v.buffer);
    self.postMessage({ id, ok: true, answer }, transfer);
  } catch (e) {
    self.postMessage({ id, ok: false, reason: String((e && e.message) || e) });
  }
};
