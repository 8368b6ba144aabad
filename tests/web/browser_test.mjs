// The browser page in a real browser: Debian's chromium, headless, driven through its DevTools
// protocol with real mouse, key and touch events, on the game's own real-time clock. A laptop
// (German) and a phone (English, touch, portrait and landscape) play it; the test serves the
// site itself, so that it can take the server away and see the page play offline.
//   node browser_test.mjs SITE_DIR EXPECTED_DIR OUT_DIR [TIMING_DONE]
// EXPECTED_DIR holds the robot's shots as raw RGB (menu.rgb, menu-loaded.rgb, name.rgb,
// pointer.rgb, help.rgb, en-name.rgb, en-menu.rgb) and the saved game VORLAGE.PGS; OUT_DIR gets
// screenshots, downloads and measurements.json. TIMING_DONE is made once the checks of timing
// (which want the machine to themselves) are over.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as harness from "./harness.mjs";
import { check, holdOthers, launchChromium, releaseOthers, serveSite, sleep, tally, until } from "./harness.mjs";

const [siteDir, expectedDir, outDir, timingDone] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const measured = { marks: [] };
// The page's own time at each step, to place any gap in the sound.
async function mark(label) {
  measured.marks.push([label, Math.round(await page.evaluate(() => performance.now()))]);
}

// ---- A static server of the site, which the test can stop and start again ------------------
const site = await serveSite(siteDir);
const url = site.url;

const { browser, profile: browserProfile } = await launchChromium(outDir);
// The browser's language as a page reads it (navigator.language).
const speaks = (p, locale) => harness.speaks(browser, p, locale);
const page = await browser.newPage();
await speaks(page, "de-DE");
harness.pageErrors(page);

// ---- Helpers: the game's screen coordinates through the letterbox --------------------------
const canvasRect = (p = page) => harness.canvasRect(p);
const toPage = (x, y, p = page) => harness.toPage(p, x, y);
const move = (x, y, p = page) => harness.move(p, x, y);
const press = (x, y, button = "left", p = page) => harness.press(p, x, y, button);
async function canvasPixels(p = page) {
  const b64 = await p.evaluate(() => {
    const c = document.getElementById("canvas");
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array(d.length / 4 * 3);
    for (let i = 0, j = 0; i < d.length; i += 4, j += 3) rgb.set(d.subarray(i, i + 3), j);
    const parts = [];
    for (let i = 0; i < rgb.length; i += 0x8000)
      parts.push(String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000)));
    return c.width + "x" + c.height + ":" + btoa(parts.join(""));
  });
  const [size, data] = b64.split(":");
  return { size, rgb: Buffer.from(data, "base64") };
}
function differing(a, b, box) {
  if (a.length !== b.length) return Infinity;
  let n = 0, x0 = 320, x1 = -1, y0 = 200, y1 = -1;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
    ++n;
    const x = (i / 3) % 320, y = Math.floor(i / 3 / 320);
    x0 = Math.min(x0, x); x1 = Math.max(x1, x); y0 = Math.min(y0, y); y1 = Math.max(y1, y);
  }
  // Differences inside one small box (a glyph that cycles its colour) may be allowed.
  if (box && n && x1 - x0 < box && y1 - y0 < box) return 0;
  differing.where = n ? `${x0},${y0} to ${x1},${y1}` : "";
  return n;
}
// Waits (up to a few seconds of the game's real time) for the canvas to show exactly want.
async function expectScreen(want, what, source = "the robot's shot", timeoutMs = 5000, box = 0,
                            p = page) {
  const until = Date.now() + timeoutMs;
  let last = Infinity, got = null;
  while (Date.now() < until) {
    got = await canvasPixels(p);
    last = got.size === "320x200" ? differing(got.rgb, want, box) : Infinity;
    if (last === 0) break;
    await sleep(150);
  }
  check(last === 0, `${what}: canvas equals ${source} pixel for pixel (${last} differ` +
        (last && last !== Infinity ? ` in ${differing.where})` : ")"));
  if (last !== 0 && got) fs.writeFileSync(path.join(outDir, what.replace(/\W+/g, "-") + ".rgb"), got.rgb);
  return got;
}
async function maxLevel(ms) {
  let level = 0;
  for (const until = Date.now() + ms; Date.now() < until; await sleep(50))
    level = Math.max(level, await page.evaluate(() => quadrelloPage.audioLevel()));
  return level;
}
const untilLoaded = (p = page) => harness.untilLoaded(p, 15000);
// Puppeteer's keyboard knows only a US layout: a letter beyond it (ö, ü, ß) would come as
// inserted text with no key event at all. A German keyboard sends each of them as a real key,
// as these do (the key, its text, the key code a German layout gives it).
const GERMAN_KEYS = { "ö": ["Semicolon", 192], "ä": ["Quote", 222], "ü": ["BracketLeft", 186],
                      "ß": ["Minus", 219], "Ö": ["Semicolon", 192], "Ä": ["Quote", 222],
                      "Ü": ["BracketLeft", 186] };
async function typeAsAGermanKeyboard(text, p = page) {
  const cdp = await p.createCDPSession();
  for (const ch of text) {
    const german = GERMAN_KEYS[ch];
    if (!german) {
      await p.keyboard.type(ch);
    } else {
      const [code, keyCode] = german;
      const key = { key: ch, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
      await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", ...key, text: ch,
                                                 unmodifiedText: ch });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...key });
    }
    await sleep(60);
  }
  await cdp.detach();
}
async function throughIntro(name, nameShot) {
  // The intro's "KLICK" comes after about 14 s; the click is also the page's first gesture.
  await sleep(14500);
  await press(160, 100);
  await sleep(1000);
  // A click into the name entry, at the place of the menu's ENDE: the entry reads no mouse,
  // and the menu that follows must not take it (the checks of the menu below fail if it did).
  await press(100, 165);
  await typeAsAGermanKeyboard(name);
  // The name as typed, umlauts in the font's own letters; only the cursor cycles its colour.
  if (nameShot) await expectScreen(nameShot, "the name entry with umlauts", "the robot's shot",
                                   3000, 9);
  await page.keyboard.press("Enter");
  await sleep(10000);
}
// The page's work (TaskDuration) and the CPU time of chromium's renderer and audio processes
// (from /proc), each over the wall time, as shares of one core.
function processTicks() {
  const ticks = { renderer: 0, audio: 0 };
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    let cmd = "", stat = "";
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    } catch (e) { continue; }
    if (!cmd.includes(browserProfile)) continue;
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const t = Number(fields[11]) + Number(fields[12]); // utime + stime
    if (cmd.includes("--type=renderer")) ticks.renderer += t;
    else if (cmd.includes("audio.mojom")) ticks.audio += t;
  }
  return ticks;
}
const TICKS_PER_S = 100;
async function cpuShare(ms, action) {
  const before = await page.metrics(), ticks0 = processTicks();
  const t0 = Date.now();
  await action(ms);
  const after = await page.metrics(), ticks1 = processTicks();
  const wall = (Date.now() - t0) / 1000;
  return { page: (after.TaskDuration - before.TaskDuration) / wall,
           renderer: (ticks1.renderer - ticks0.renderer) / TICKS_PER_S / wall,
           audio: (ticks1.audio - ticks0.audio) / TICKS_PER_S / wall };
}
const readRgb = (name) => fs.readFileSync(path.join(expectedDir, name));
// A still screen lets the page sleep through a few frames and runs them afterwards: every
// refresh must still have its frame (the time units count them), and the game's clock must
// keep the page's time. While the page sleeps, the game's clock is held at the refresh it waits
// for (so that an input meanwhile lands on that frame) and is behind the page's by up to the
// sleep; at the start of a sleep it is current. So the clocks are read there: as the game
// calls the page's sleep, or, on a screen that moves and so never sleeps long, at once.
// A second window is taken when the first misses: a hiccup of the machine's own (about one
// run in twenty lost a dozen refreshes once) passes the second, while a sleep that skips
// frames loses them in every window.
const CLOCK_TOLERANCE_MS = 12;
function currentClocks() {
  return page.evaluate(() => new Promise((resolve) => {
    const read = (at) => [Module._web_machine_ms(), performance.now(), Module._web_refresh_waits(),
                          at];
    const sleepOfPage = quadrelloPage.sleep;
    let timer = 0;
    const done = (clocks) => {
      clearTimeout(timer);
      quadrelloPage.sleep = sleepOfPage;
      resolve(clocks);
    };
    quadrelloPage.sleep = (ms) => {
      done(read("asleep"));
      return sleepOfPage(ms);
    };
    timer = setTimeout(() => done(read("moving")), 1000);
  }));
}
async function framesKeepTime(what) {
  const seen = [];
  for (let window = 0; window < 2; ++window) {
    const [m0, p0, f0, at0] = await currentClocks();
    await sleep(3000);
    const [m1, p1, f1, at1] = await currentClocks();
    const refreshes = Math.floor(m1 / 14.268185) - Math.floor(m0 / 14.268185);
    const kept = Math.abs(m1 - m0 - (p1 - p0)) < CLOCK_TOLERANCE_MS &&
                 Math.abs(f1 - f0 - refreshes) <= 1;
    seen.push(`${f1 - f0} frames for ${refreshes} refreshes, the game's clock ` +
              `${(m1 - m0).toFixed(1)} ms in the page's ${(p1 - p0).toFixed(1)} ms ` +
              `(read ${at0}, ${at1})`);
    if (kept) return check(true, `${what}: ${seen.join("; then ")}`);
  }
  return check(false, `${what}: ${seen.join("; then ")}`);
}
// Whether the page answers while the game waits on a screen: a script run in it five times over
// about two seconds, each answered within half a second (a wait that never yields to the page
// leaves it unanswered for good).
async function answers(what) {
  let slowest = 0;
  for (let i = 0; i < 5; ++i) {
    const t0 = Date.now();
    const answered = await Promise.race([page.evaluate(() => 1), sleep(3000).then(() => 0)]);
    slowest = Math.max(slowest, answered ? Date.now() - t0 : Infinity);
    if (!answered) break;
    await sleep(400);
  }
  check(slowest <= 500, `${what}: the page answers while the game waits (slowest ${slowest} ms)`);
  return slowest <= 500;
}
// The file dialog's row of a saved game: the game lists the *.PGS files sorted by name (the
// autosave among them).
async function rowOf(name) {
  const names = await page.evaluate(() => Module.FS.readdir("/player")
                                            .filter((n) => /^[^.].*\.PGS$/.test(n)).sort());
  return Math.max(0, names.indexOf(name));
}


// ---- The phone: touch, a soft keyboard, portrait and landscape -------------------------------
async function touchAt(p, x, y) {
  const [px, py] = await toPage(x, y, p);
  return { x: px, y: py };
}
async function tap(p, cdp, x, y, holdMs = 80) {
  const point = await touchAt(p, x, y);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await sleep(holdMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(300);
}
async function twoFingerTap(p, cdp, x, y) {
  const a = await touchAt(p, x, y), b = await touchAt(p, x + 20, y);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a, b] });
  await sleep(80);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(300);
}
// The picture fits without scrolling, 4:3, and no control covers it (once the page has laid
// itself out for a new size). It is as large as fits beside the controls (below them upright):
// the page's other controls take none of that room, a whole multiple of the game's pixels where
// that loses at most 15 % of the size. Every control of the page is on the screen, 30 px high
// at least (the ones beside the picture 44).
async function checkLayout(p, what, controlsBeside) {
  const measure = () => p.evaluate(() => {
    const rect = (el) => { const r = el.getBoundingClientRect();
                           return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
    const c = rect(document.getElementById("canvas"));
    const controls = [...document.querySelectorAll("#controls button")]
                       .filter((b) => b.offsetParent).map(rect);
    const others = [...document.querySelectorAll("#bar button, #bar select")]
                     .filter((b) => b.getClientRects().length > 0).map(rect);
    return { c, controls, others, column: rect(document.getElementById("controls")),
             vw: innerWidth, vh: innerHeight, ratio: devicePixelRatio,
             scrollW: document.documentElement.scrollWidth,
             scrollH: document.documentElement.scrollHeight };
  });
  let l, w, h, want;
  const fits = () => {
    w = l.c.r - l.c.l;
    h = l.c.b - l.c.t;
    const room = controlsBeside ? [l.column.l, l.vh] : [l.vw, l.vh - (l.column.b - l.column.t)];
    const fit = Math.min(room[0] * l.ratio / 320, room[1] * l.ratio / 240);
    const whole = Math.floor(fit);
    want = 320 * (whole >= 1 && whole / fit >= 0.85 ? whole : fit) / l.ratio;
    const over = (b) => b.l < l.c.r && b.r > l.c.l && b.t < l.c.b && b.b > l.c.t;
    const onScreen = (b) => b.l >= 0 && b.t >= 0 && b.r <= l.vw && b.b <= l.vh;
    const beside = l.controls.every((b) => controlsBeside ? b.l >= l.c.r : b.t >= l.c.b);
    return l.scrollW <= l.vw && l.scrollH <= l.vh && onScreen(l.c) &&
      Math.abs(w * 3 - h * 4) < 4 && Math.abs(w - want) < 1 && beside &&
      ![...l.controls, ...l.others].some(over) && [...l.controls, ...l.others].every(onScreen) &&
      l.controls.every((b) => b.b - b.t >= 44) && l.others.every((b) => b.b - b.t >= 30);
  };
  check(await until(async () => { l = await measure(); return fits(); }, 3000),
        `${what}: the picture ${w.toFixed(0)} x ${h.toFixed(0)} of ${l.vw} x ${l.vh} ` +
        `(the largest beside the controls ${want.toFixed(0)} wide), no scrolling, ` +
        `the controls ${controlsBeside ? "beside" : "below"} it, none over it or off the screen`);
  return w;
}
// A browser's screenshot as RGBA rows: 8-bit, non-interlaced PNG, the only kind it writes.
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("latin1", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[data[9]];
    }
    if (type === "IDAT") idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const row = y * (stride + 1), f = raw[row];
    const line = Buffer.from(raw.subarray(row + 1, row + 1 + stride));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; ++x)
      line.copy(out, (y * width + x) * 4, x * channels, x * channels + 3);
    prev = line;
  }
  return { width, height, rgba: out };
}
// A small window, under 320 x 240 device pixels: every stroke of the intro's "CLICK" must
// still show where the page draws it (scaled crisp, whole columns fall out, the C's stem first).
async function smallWindowRun() {
  const context = await browser.createBrowserContext();
  const small = await context.newPage();
  await speaks(small, "en-US");
  await small.setViewport({ width: 360, height: 260, deviceScaleFactor: 1 });
  await small.goto(url, { waitUntil: "load" });
  await untilLoaded(small);
  // The word is white on the black corner, bottom left, until the intro's click.
  let got = null;
  const white = (rgb, x, y) => rgb[(y * 320 + x) * 3] > 200;
  for (const until = Date.now() + 20000; Date.now() < until; await sleep(100)) {
    got = await canvasPixels(small);
    if (got.size === "320x200" && white(got.rgb, 2, 192) && white(got.rgb, 2, 194)) break;
    got = null;
  }
  check(got !== null, "small window: the intro comes to \"CLICK\"");
  if (got) {
    const r = await canvasRect(small);
    const shot = decodePng(await small.screenshot({ type: "png" }));
    let strokes = 0, faint = 0;
    for (let y = 186; y < 200; ++y) {
      for (let x = 0; x < 40; ++x) {
        if (!white(got.rgb, x, y)) continue;
        ++strokes;
        // The brightest device pixel touching the game pixel's place.
        const dx = Math.floor(r.left + (x + 0.5) * r.width / 320);
        const dy = Math.floor(r.top + (y + 0.5) * r.height / 200);
        let brightest = 0;
        for (let j = dy - 1; j <= dy + 1; ++j) {
          for (let k = dx - 1; k <= dx + 1; ++k) {
            const i = (j * shot.width + k) * 4;
            brightest = Math.max(brightest, shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2]);
          }
        }
        if (brightest < 0.4 * 765) ++faint;
      }
    }
    check(strokes > 20 && faint === 0,
          `small window (the picture ${r.width.toFixed(0)} px wide): every one of the word's ` +
          `${strokes} white pixels shows (${faint} lost)`);
  }
  await context.close();
}
async function phoneRun() {
  await mark("phone");
  const context = await browser.createBrowserContext();
  const phone = await context.newPage();
  harness.pageErrors(phone, "phone page");
  await speaks(phone, "en-US");
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                            hasTouch: true });
  const cdp = await phone.createCDPSession();
  await phone.goto(url, { waitUntil: "load" });
  await untilLoaded(phone);
  check(await phone.evaluate(() => quadrelloPage.language === "en"),
        "a browser that speaks English gets the game in English");
  await checkLayout(phone, "phone, portrait", false);

  await sleep(14500);
  await tap(phone, cdp, 160, 100);
  check(await until(() => phone.evaluate(() => quadrelloPage.textActive() &&
                                               document.activeElement.id === "text")),
        "the name entry brings up a real text field (the phone's keyboard)");
  // A soft keyboard's text: inserted text and a composition, no key events; one letter too
  // many, taken back with the keyboard's backspace (an input that deletes).
  await cdp.send("Input.insertText", { text: "Jörg M" });
  await cdp.send("Input.imeSetComposition", { text: "ü", selectionStart: 1, selectionEnd: 1 });
  await cdp.send("Input.insertText", { text: "ü" });
  await cdp.send("Input.insertText", { text: "ßx" });
  await phone.evaluate(() => {
    const t = document.getElementById("text");
    t.value = t.value.slice(0, -1);
    t.dispatchEvent(new InputEvent("input", { inputType: "deleteContentBackward" }));
  });
  await expectScreen(readRgb("en-name.rgb"), "phone: the name typed on a soft keyboard",
                     "the robot's shot", 3000, 9, phone);
  await phone.keyboard.press("Enter");
  await sleep(10000);
  check(await until(() => phone.evaluate(() => !quadrelloPage.textActive() &&
                                               document.activeElement.id !== "text")),
        "after Enter the text field is gone");
  // A tap acts where it lands: on empty space nothing, on a switch it switches.
  const menuEn = readRgb("en-menu.rgb");
  await tap(phone, cdp, 300, 60);
  await expectScreen(menuEn, "phone: the menu, the pointer where the tap was", "the robot's shot",
                     5000, 0, phone);
  const menuShown = (await canvasPixels(phone)).rgb;
  const toggled = async (what) => {
    await tap(phone, cdp, 300, 60);
    check(await until(async () => differing((await canvasPixels(phone)).rgb, menuShown) > 0), what);
  };
  await tap(phone, cdp, 102, 123);
  await toggled("phone: a tap on a switch switches it");
  await tap(phone, cdp, 102, 123, 800); // a long press: the right button, a click in the menu
  await tap(phone, cdp, 300, 60);
  await expectScreen(menuEn, "phone: a long press (the right button) switches it back",
                     "the robot's shot", 3000, 0, phone);
  await twoFingerTap(phone, cdp, 102, 123);
  await toggled("phone: a two-finger tap (the right button) switches it");
  await tap(phone, cdp, 102, 123);
  await tap(phone, cdp, 300, 60);
  await expectScreen(menuEn, "phone: and a tap back", "the robot's shot", 3000, 0, phone);
  // Two game pixels above the switch's box, on no field of its own: a finger's tap there is
  // meant for the switch, and lands on it.
  await tap(phone, cdp, 102, 119);
  await toggled("phone: a tap just beside a switch switches it");
  await tap(phone, cdp, 102, 119);
  await tap(phone, cdp, 300, 60);
  await expectScreen(menuEn, "phone: and back", "the robot's shot", 3000, 0, phone);
  await phone.screenshot({ path: path.join(outDir, "phone-portrait.png") });

  // On its side the height holds the picture back: the page's bar takes none of it.
  for (const [width, height] of [[568, 320], [844, 390]]) {
    await phone.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true,
                              hasTouch: true });
    await sleep(300);
    await checkLayout(phone, `phone, landscape ${width} x ${height}`, true);
  }
  await phone.screenshot({ path: path.join(outDir, "phone-landscape.png") });
  // There the bar's controls open from "More", every one on the screen and tappable; a tap
  // beside them closes them and reaches nothing under them.
  const barIds = ["fullscreen", "language", "packs-open", "download", "upload-button"];
  const tappable = () => phone.evaluate((ids) => ids.every((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return r.height >= 30 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth &&
      r.bottom <= innerHeight &&
      document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2).closest("#" + id);
  }), barIds);
  check(!(await tappable()), "phone, landscape: the bar's controls are folded away");
  await phone.tap("#c-more");
  check(await until(tappable, 2000),
        "phone, landscape: More opens the bar's controls, each tappable");
  await tap(phone, cdp, 102, 123);
  check(!(await tappable()), "phone, landscape: a tap beside them closes them");
  await expectScreen(menuEn, "phone, landscape: and the game under them took no tap",
                     "the robot's shot", 1000, 0, phone);
  // By keys: Enter on "More" opens them at the first, Tab goes round them, Escape closes them
  // and gives the focus back.
  // (Download is no stop while there is no saved game to download.) The page lays itself out
  // again a few frames after the panel closed: the focus must still be there after that.
  const stops = await phone.evaluate(
    (ids) => ids.filter((id) => !document.getElementById(id).disabled), barIds);
  await phone.focus("#c-more");
  await phone.keyboard.press("Enter");
  const walked = [];
  for (let i = 0; i <= stops.length; ++i) {
    walked.push(await phone.evaluate(() => document.activeElement.id));
    await phone.keyboard.press("Tab");
  }
  check(walked.join(" ") === [...stops, stops[0]].join(" "),
        `phone, landscape: Enter on More opens them, Tab goes round them (${walked.join(" ")})`);
  await phone.keyboard.press("Escape");
  await phone.evaluate(async () => {
    for (let i = 0; i < 5; ++i) await new Promise((r) => requestAnimationFrame(r));
  });
  check(!(await tappable()) && await phone.evaluate(() => document.activeElement.id === "c-more"),
        "phone, landscape: Escape closes them, the focus back on More");
  // A question over the picture is answered by a tap (here the language's "start again now?",
  // answered no, and the language set back).
  for (const language of ["de", "en"]) {
    await phone.tap("#c-more");
    await until(tappable, 2000);
    await phone.select("#language", language);
    const question = () => phone.evaluate(() =>
      document.getElementById("confirm").classList.contains("shown"));
    await until(question, 2000);
    await phone.tap("#confirm-no");
    check(await until(async () => !(await question()), 2000),
          `phone: a tap on "No" answers the question (language ${language})`);
  }
  await phone.setViewport({ width: 1024, height: 1366, deviceScaleFactor: 2, isMobile: true,
                            hasTouch: true });
  await sleep(300);
  await checkLayout(phone, "tablet, portrait", false);
  await phone.screenshot({ path: path.join(outDir, "tablet-portrait.png") });

  // The controls: the right button (here the in-game menu over the board) and back.
  await tap(phone, cdp, 102, 110);
  await sleep(4000);
  const board = (await canvasPixels(phone)).rgb;
  await phone.tap("#c-menu");
  let gameMenu = null;
  check(await until(async () => differing(gameMenu = (await canvasPixels(phone)).rgb, board) > 2000),
        "phone: the menu control opens the in-game menu");
  await sleep(800); // the menu drawn whole before it is taken away again
  gameMenu = (await canvasPixels(phone)).rgb;
  await phone.tap("#c-menu");
  check(await until(async () => differing((await canvasPixels(phone)).rgb, gameMenu) > 2000),
        "phone: and closes it again");
  await context.close();
}

try {
  // ---- Load: size and time ---------------------------------------------------------------
  // The checks of timing run between holdOthers() and releaseOthers(): alone on the machine.
  await holdOthers();
  await page.goto(url, { waitUntil: "load" });
  await untilLoaded();
  const load = await page.evaluate(() => {
    const nav = performance.getEntriesByType("navigation")[0];
    const files = performance.getEntriesByType("resource").map((e) => [e.name.split("/").pop(),
                                                                       e.transferSize]);
    return { ms: quadrelloPage.loadedMs, html: nav.transferSize, files };
  });
  measured.load = load;
  check(load.ms < 2000, `the game runs ${load.ms.toFixed(0)} ms after the page was opened`);
  releaseOthers();

  // ---- Intro, a name with umlauts, the menu ------------------------------------------------
  await throughIntro("Jörg Müß", readRgb("name.rgb"));
  await move(300, 60);
  await sleep(200);
  await expectScreen(readRgb("menu.rgb"), "main menu after the intro");
  await holdOthers();
  const stats = await page.evaluate(() => quadrelloPage.audioStats());
  check(stats.running, "audio runs after the intro's click");
  const level = await maxLevel(2000);
  check(level > 0.01, `the music is heard in the menu (level ${level.toFixed(4)})`);

  measured.cpuMenu = await cpuShare(5000, sleep);
  await framesKeepTime("the still menu");
  releaseOthers();
  await mark("keys");
  // ---- The keyboard's comforts: the arrows move the pointer, F1 the help page ------------------
  for (const [key, n] of [["ArrowLeft", 3], ["ArrowDown", 2]]) {
    for (let i = 0; i < n; ++i) {
      await page.keyboard.press(key);
      await sleep(100);
    }
  }
  await expectScreen(readRgb("pointer.rgb"), "the pointer moved by the arrow keys");
  await page.keyboard.press("F1");
  await expectScreen(readRgb("help.rgb"), "the help page on F1");
  await page.keyboard.press("Escape");
  await sleep(500);
  await move(300, 60);
  await expectScreen(readRgb("menu.rgb"), "the menu again after the help page");
  // Ctrl alone is the left button; Ctrl with another key is a chord and never clicks.
  await move(102, 123);
  await sleep(100);
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await sleep(400);
  const afterChord = await canvasPixels();
  await page.keyboard.press("Control");
  await sleep(400);
  const afterCtrl = await canvasPixels();
  check(differing(afterChord.rgb, afterCtrl.rgb) > 0, "Ctrl alone clicks the switch under the pointer");
  await page.keyboard.press("Alt"); // the right button, which the menu takes as a click too
  await sleep(400);
  check(differing(afterChord.rgb, (await canvasPixels()).rgb) === 0,
        "Ctrl+A did not click, Alt alone clicked the switch back");
  await move(300, 60);
  await expectScreen(readRgb("menu.rgb"), "the menu as before the keys");

  // A gamepad (the Gamepad API, here one the page is handed): its d-pad moves the same pointer.
  const before = (await canvasPixels()).rgb;
  const pad = (pressed) => page.evaluate((down) => {
    const buttons = Array.from({ length: 17 }, (_, i) => ({ pressed: down && i === 13, value: 0 }));
    const gamepad = { id: "test pad", index: 0, connected: true, mapping: "standard", buttons,
                      axes: [0, 0, 0, 0], timestamp: performance.now() };
    navigator.getGamepads = () => [gamepad];
    window.dispatchEvent(Object.assign(new Event("gamepadconnected"), { gamepad }));
  }, pressed);
  await pad(true);
  await sleep(150);
  await pad(false);
  await sleep(400);
  check(differing((await canvasPixels()).rgb, before) > 0, "the gamepad's d-pad moves the pointer");
  await page.evaluate(() => { navigator.getGamepads = () => [];
                              window.dispatchEvent(new Event("gamepaddisconnected")); });
  await move(300, 60);
  await expectScreen(readRgb("menu.rgb"), "the menu as before the gamepad");

  await mark("hidden");
  await holdOthers();
  // ---- A hidden page stands still: the machine's clock and the music hold --------------------
  const clock = () => page.evaluate(() => ({ machine: Module._web_machine_ms(),
                                            audio: quadrelloPage.audioStats().time }));
  const other = await browser.newPage(); // in front: this page is hidden now
  await sleep(300);
  const hidden0 = await clock();
  await sleep(2000);
  const hidden1 = await clock();
  check(hidden1.machine - hidden0.machine < 50 && hidden1.audio === hidden0.audio,
        `hidden, the machine's clock and the music stand still (${
          (hidden1.machine - hidden0.machine).toFixed(0)} ms, ${
          ((hidden1.audio - hidden0.audio) * 1000).toFixed(0)} ms of sound in 2 s)`);
  await other.close();
  await page.bringToFront();
  await sleep(1500);
  const shown = await clock();
  check(shown.machine - hidden1.machine > 1000 && shown.audio > hidden1.audio,
        `in front again, the game goes on (${(shown.machine - hidden1.machine).toFixed(0)} ms)`);
  const levelBack = await maxLevel(1000);
  check(levelBack > 0.01, `the music plays on (level ${levelBack.toFixed(4)})`);
  // The system takes the sound (a call, another app): the next click brings it back.
  await page.evaluate(() => quadrelloPage.audioContext().suspend());
  await sleep(500);
  const taken = await page.evaluate(() => quadrelloPage.audioStats());
  await press(300, 60);
  await sleep(300);
  const given = await page.evaluate(() => quadrelloPage.audioStats());
  check(taken.state === "suspended" && given.running && given.underruns === taken.underruns,
        "sound the system took comes back with the next click, without a gap counted");

  releaseOthers();
  await mark("menu");
  // ---- Uploads: a saved game goes into the list, anything else is refused ------------------
  // No saved game yet: no empty list in the bar.
  check(await page.evaluate(() => getComputedStyle(document.getElementById("saves")).display ===
                                  "none"),
        "the list of saved games is not shown while there is none");
  const upload = await page.$("#upload");
  const bad = path.join(outDir, "KAPUTT.PGS");
  fs.writeFileSync(bad, Buffer.alloc(100, 7));
  await upload.uploadFile(bad);
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("KAPUTT"));
  const refused = await page.evaluate(() => ({
    error: document.getElementById("message").className === "error",
    listed: Module.FS.readdir("/player").includes("KAPUTT.PGS") }));
  check(refused.error && !refused.listed, "an upload that is no saved game is refused with a message");
  // A window whose bar has just room for its row: a message long enough to wrap it is in sight
  // (the bar may fold for it, then it opens to be read).
  await page.setViewport({ width: 1150, height: 770 });
  const longName = path.join(outDir, "Der Spielstand von unserem letzten Sommerurlaub.pgs");
  fs.writeFileSync(longName, Buffer.alloc(216));
  await upload.uploadFile(longName);
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("Sommer"));
  const said = await page.evaluate(async () => {
    for (let i = 0; i < 3; ++i) await new Promise((r) => requestAnimationFrame(r));
    const m = document.getElementById("message"), r = m.getBoundingClientRect();
    const seen = r.width > 0 && r.top >= 0 && r.bottom <= innerHeight && r.right <= innerWidth &&
      m.contains(document.elementFromPoint(r.left + 5, (r.top + r.bottom) / 2));
    return { seen, folded: document.body.classList.contains("folded") };
  });
  check(said.seen, `a message that wraps the bar's row is in sight (folded: ${said.folded})`);
  await page.setViewport({ width: 960, height: 760 });
  await upload.uploadFile(path.join(expectedDir, "VORLAGE.PGS"));
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("VORLAGE"));
  check(await page.evaluate(() => Module.FS.readdir("/player").includes("VORLAGE.PGS")),
        "an uploaded saved game is in the game's directory");
  check(await page.evaluate(() => {
    const list = document.getElementById("saves");
    return getComputedStyle(list).display !== "none" && list.value === "VORLAGE.PGS";
  }), "the list of saved games shows once there is one");
  // Anything the game writes is taken: a puzzle finished with a low score leaves negative
  // scores. A name that is there already is replaced only with the player's yes.
  const saveBytes = (total) => {
    const b = Buffer.alloc(216);
    b.writeInt16LE(2, 0);
    b.writeInt16LE(2, 2);
    b[4 + 1] = 1;
    b.writeInt32LE(-5, 208);
    b.writeInt32LE(total, 212);
    return b;
  };
  const uploadAs = async (dir, bytes) => {
    fs.mkdirSync(path.join(outDir, dir), { recursive: true });
    const file = path.join(outDir, dir, "NEGATIV.PGS");
    fs.writeFileSync(file, bytes);
    await upload.uploadFile(file);
  };
  const negativ = () => page.evaluate(() => Module.FS.readdir("/player").includes("NEGATIV.PGS")
                                     ? Array.from(Module.FS.readFile("/player/NEGATIV.PGS")) : null);
  await uploadAs("up1", saveBytes(-5));
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("NEGATIV"));
  check(Buffer.from((await negativ()) || []).equals(saveBytes(-5)),
        "a saved game with a negative total (as the game writes one) is taken");
  // The keyboard alone: the bar is walked by Tab to the upload, and the question takes the
  // focus and keeps its keys (Tab stays in it, Escape is no).
  await page.focus("#fullscreen");
  const walked = [];
  for (let i = 0; i < 8 && !walked.includes("upload-button"); ++i) {
    await page.keyboard.press("Tab");
    walked.push(await page.evaluate(() => document.activeElement.id));
  }
  check(walked.includes("upload-button"), `Tab walks the bar to the upload (${walked.join(" ")})`);
  for (const [answer, want, what] of [["Escape", -5, "Escape keeps the old one"],
                                      ["#confirm-no", -5, "no keeps the old one"],
                                      ["#confirm-yes", -7, "yes replaces it"]]) {
    await uploadAs("up2", saveBytes(-7));
    await page.waitForSelector("#confirm.shown", { timeout: 3000 });
    if (answer === "Escape") {
      await page.keyboard.press("Tab");
      check(await page.evaluate(() => document.getElementById("confirm")
                                        .contains(document.activeElement)),
            "the question has the focus, and Tab keeps it there");
      await page.keyboard.press("Escape");
    } else {
      await page.click(answer);
    }
    await sleep(300);
    const answered = await page.evaluate(() => !document.querySelector("#confirm.shown"));
    check(answered && Buffer.from((await negativ()) || []).equals(saveBytes(want)),
          `an upload under the name of a saved game asks first; ${what}`);
  }

  await mark("load dialog");
  // ---- Load it through the game's file dialog -------------------------------------------
  await press(168, 123);
  await sleep(800);
  await press(100, 35 + 11 * await rowOf("VORLAGE.PGS"));
  await sleep(300);
  await press(33, 130);
  await sleep(1500);
  await move(300, 60);
  await sleep(200);
  await expectScreen(readRgb("menu-loaded.rgb"), "menu after loading VORLAGE.PGS");

  await mark("cpu");
  await holdOthers();
  // ---- CPU at the idle menu and with the pointer moving ------------------------------------
  measured.cpuIdle = await cpuShare(5000, sleep);
  measured.cpuPointer = await cpuShare(5000, async (ms) => {
    const [cx, cy] = await toPage(160, 100);
    for (let t = 0; t < ms; t += 16) {
      await page.mouse.move(cx + 150 * Math.cos(t / 300), cy + 100 * Math.sin(t / 300));
      await sleep(16);
    }
  });
  await move(300, 60);

  // ---- A puzzle started (a busy moment for the sound) and given up -------------------------
  await mark("puzzle start");
  const underrunsBefore = (await page.evaluate(() => quadrelloPage.audioStats())).underruns;
  await press(102, 110);
  await sleep(4000);
  const puzzleStats = await page.evaluate(() => quadrelloPage.audioStats());
  measured.audio = puzzleStats;
  check(puzzleStats.underruns === underrunsBefore,
        `no gap in the sound through the puzzle's start (${puzzleStats.underruns} in all)`);
  await framesKeepTime("the board");
  // ---- The hint: its question and the finished picture wait for the player ----------------
  await mark("hint");
  const board = await canvasPixels();
  await page.keyboard.press("Space");
  await sleep(800);
  await answers("the hint's question");
  await press(100, 104); // JA
  await sleep(2500); // the picture dissolves in
  const picture = await canvasPixels();
  check(differing(board.rgb, picture.rgb) > 20000, "the finished picture shows over the board");
  measured.cpuHint = await cpuShare(3000, sleep);
  if (await answers("the hint's finished picture")) {
    await page.keyboard.press("Escape");
    await sleep(2500);
    check(differing(picture.rgb, (await canvasPixels()).rgb) > 20000,
          "a key ends the finished picture");
  }
  await mark("game menu");
  await press(160, 100, "right");
  await sleep(600);
  await answers("the in-game menu");
  releaseOthers();
  await mark("give up");
  await press(56, 57);
  await sleep(4000);
  await move(300, 60);
  await sleep(300);

  await mark("save");
  // ---- Saved under a new name: stored in IndexedDB, downloadable ---------------------------
  await press(168, 110);
  await sleep(800);
  await press(89, 130);
  await sleep(200);
  await page.keyboard.type("webtest", { delay: 60 });
  await page.keyboard.press("Enter");
  await sleep(1500);
  await move(300, 60);
  await sleep(300);
  const beforeReload = await canvasPixels();
  const stored = await page.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open("quadrello", 1);
    open.onsuccess = () => {
      const get = open.result.transaction("files").objectStore("files").get("WEBTEST.PGS");
      get.onsuccess = () => resolve(get.result ? Array.from(new Uint8Array(get.result)) : null);
    };
  }));
  check(stored && stored.length === 216, "the saved game is stored in IndexedDB");
  const downloads = path.join(outDir, "downloads");
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.select("#saves", "WEBTEST.PGS");
  await page.click("#download");
  const file = path.join(downloads, "WEBTEST.PGS");
  for (let i = 0; i < 50 && !fs.existsSync(file); ++i) await sleep(100);
  const bytes = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
  check(bytes.length === 216 && bytes.readInt16LE(0) === 4 && bytes.readInt16LE(2) === 4 &&
        bytes.readInt32LE(212) === 12345 && bytes[1 + 4] === 1 && bytes[4 + 4] === 0 &&
        bytes.readInt32LE(208) === 0,
        "the downloaded saved game holds puzzle 4, the total 12345 and the given-up score 0");

  // The page as a player sees it (taking it holds the page up for a moment: here, not before).
  await page.screenshot({ path: path.join(outDir, "web-page.png") });

  await mark("music off");
  await holdOthers();
  // ---- Music off: silence ----------------------------------------------------------------
  await press(102, 136);
  await sleep(1500);
  const quiet = await maxLevel(1000);
  // The chip's own idle output (a few steps of offset and noise, as natively: 0.0003) is all.
  check(quiet < 0.001 && quiet < level / 30,
        `silent with the music switched off (level ${quiet.toFixed(6)})`);
  await move(300, 60);
  measured.cpuIdleSilent = await cpuShare(5000, sleep);
  releaseOthers();

  // ---- Offline: the server is gone, a reload plays, the saved game comes back -----------------
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await holdOthers();
  await site.stop();
  const gone = await fetch(url).then(() => false, () => true);
  const requestsBefore = site.requests;
  const reloadAt = Date.now();
  await page.reload({ waitUntil: "load" });
  await untilLoaded();
  check(gone && site.requests === requestsBefore,
        "with the server stopped, a reload starts the game from the offline cache");
  // A returning player: a click skips the intro he has seen, Enter keeps the name offered,
  // and the menu shows his progress as it was.
  // (A press before the intro's first picture is for the text screen before it, so the
  // player clicks again until the name entry is there.)
  for (let i = 0; i < 20 && !(await page.evaluate(() => quadrelloPage.textActive())); ++i)
    await press(160, 100);
  check(await page.evaluate(() => quadrelloPage.textActive()),
        "a returning player skips the intro with a click");
  measured.returningPlayerNameMs = Date.now() - reloadAt;
  await page.keyboard.press("Enter");
  await move(300, 60);
  await expectScreen(beforeReload.rgb, "a returning player's menu with the progress resumed",
                     "the menu before the reload", 10000);
  measured.returningPlayerMenuMs = Date.now() - reloadAt;
  console.log(`      a returning player is at the name entry ${measured.returningPlayerNameMs} ms ` +
              `and at the menu ${measured.returningPlayerMenuMs} ms after the page was opened`);
  // The checks of time are over: what follows only waits for states, and may share the machine.
  releaseOthers();
  if (timingDone) fs.writeFileSync(timingDone, "");
  await press(168, 123);
  await sleep(800);
  await press(100, 35 + 11 * await rowOf("WEBTEST.PGS"));
  await sleep(300);
  await press(33, 130);
  await sleep(1500);
  await move(300, 60);
  await sleep(300);
  await expectScreen(beforeReload.rgb, "menu after the reload and loading WEBTEST.PGS",
                     "the menu before the reload");
  check(differing(beforeReload.rgb, readRgb("menu.rgb")) > 0,
        "the values brought back are not those of a new game");

  await site.start();
  // ---- A second tab: it offers to take the game over, and then the first one stops -----------
  // A new build on the server: the next start is that build, and its offline cache alone
  // is left (no mix of the old build's files and the new).
  const build = /const BUILD = "(\w+)"/.exec(fs.readFileSync(path.join(siteDir, "sw.js"), "utf8"))[1];
  site.rebuild = [build, build.split("").reverse().join("")];
  const second = await browser.newPage();
  await second.goto(url, { waitUntil: "load" });
  await second.waitForSelector("#elsewhere.shown", { timeout: 5000 });
  check(true, "a second tab says the game runs in another tab");
  await second.click("#take-over");
  await page.waitForSelector("#halted.shown", { timeout: 5000 });
  await untilLoaded(second);
  const sees = await second.evaluate(() => Module.FS.readdir("/player").includes("WEBTEST.PGS"));
  check(sees, "the first tab stops and the second starts with the stored files");
  const newBuild = site.rebuild[1];
  check(await second.evaluate(() => quadrelloPage.build) === newBuild,
        "a new build on the server is the one that starts next");
  // The new build's cache is filled; the old one stays while its (halted) tab is open (the
  // maker's test sees it go once no tab of it is left).
  const caches = await second.waitForFunction(async (name) => {
    const keys = await caches.keys();
    const r = await navigator.serviceWorker.getRegistration();
    return keys.includes("quadrello-" + name) && r && !r.installing && !r.waiting && r.active &&
      r.active.state === "activated" ? keys.filter((k) => k !== "quadrello-clients").sort() : null;
  }, { timeout: 15000, polling: 100 }, newBuild).then((h) => h.jsonValue(), () => null);
  check(caches !== null && caches.length === 2 && caches.includes("quadrello-" + build),
        "the new build's cache is there, the old one kept while a tab of it is open: " +
        JSON.stringify(caches));
  await second.close();

  await phoneRun();
  await smallWindowRun();
} catch (e) {
  console.log("FAIL  " + (e && e.stack || e));
  ++tally.failures;
  await page.screenshot({ path: path.join(outDir, "failure.png") }).catch(() => {});
} finally {
  await browser.close();
}
fs.writeFileSync(path.join(outDir, "measurements.json"), JSON.stringify(measured, null, 2));
console.log("measured: " + JSON.stringify(measured));
process.exit(tally.failures ? 1 : 0);
