// The browser page in a real browser: Debian's chromium, headless, driven through its DevTools
// protocol with real mouse and key events, on the game's own real-time clock.
//   node browser_test.mjs URL EXPECTED_DIR OUT_DIR
// EXPECTED_DIR holds the robot's shots as raw RGB (menu.rgb, menu-loaded.rgb) and the saved
// game VORLAGE.PGS; OUT_DIR gets screenshots, downloads and measurements.js on.
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, expectedDir, outDir] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok    " : "FAIL  ") + what);
  if (!ok) ++failures;
}
const measured = { marks: [] };
// The page's own time at each step, to place any gap in the sound.
async function mark(label) {
  measured.marks.push([label, Math.round(await page.evaluate(() => performance.now()))]);
}

const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
              "--disable-background-networking", "--disable-component-update", "--disable-sync",
              `--user-data-dir=${fs.mkdtempSync(path.join(outDir, "profile-"))}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
                                         args, defaultViewport: { width: 960, height: 760 } });
const page = await browser.newPage();
page.on("pageerror", (e) => { console.log("page error: " + e.message); ++failures; });

// ---- Helpers: the game's screen coordinates through the letterbox --------------------------
async function canvasRect(p = page) {
  return p.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}
async function toPage(x, y, p = page) {
  const r = await canvasRect(p);
  // The middle of driver position 2x + 1, y: the game's mouse_x is the driver's x / 2.
  return [r.left + (2 * x + 1.5) * r.width / 640, r.top + (y + 0.5) * r.height / 200];
}
async function move(x, y, p = page) {
  const [px, py] = await toPage(x, y, p);
  await p.mouse.move(px, py);
}
// A press held for a quarter second, as the robot's tests do.
async function press(x, y, button = "left", p = page) {
  await move(x, y, p);
  await sleep(50);
  await p.mouse.down({ button });
  await sleep(250);
  await p.mouse.up({ button });
  await sleep(50);
}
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
async function expectScreen(want, what, source = "the robot's shot", timeoutMs = 5000, box = 0) {
  const until = Date.now() + timeoutMs;
  let last = Infinity, got = null;
  while (Date.now() < until) {
    got = await canvasPixels();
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
async function untilLoaded(p = page) {
  await p.waitForFunction(() => window.quadrelloPage && quadrelloPage.loadedMs > 0,
                          { timeout: 15000 });
}
async function throughIntro(name, nameShot) {
  // The intro's "KLICK" comes after about 14 s; the click is also the page's first gesture.
  await sleep(14500);
  await press(160, 100);
  await sleep(1000);
  await page.keyboard.type(name, { delay: 60 });
  // The name as typed, umlauts in the font's own letters; only the cursor cycles its colour.
  if (nameShot) await expectScreen(nameShot, "the name entry with umlauts", "the robot's shot",
                                   3000, 9);
  await page.keyboard.press("Enter");
  await sleep(10000);
}
async function cpuShare(ms, action) {
  const before = await page.metrics();
  const t0 = Date.now();
  await action(ms);
  const after = await page.metrics();
  return (after.TaskDuration - before.TaskDuration) / ((Date.now() - t0) / 1000);
}
const readRgb = (name) => fs.readFileSync(path.join(expectedDir, name));
// The file dialog's row of a saved game: the game lists the *.PGS files sorted by name (the
// autosave among them).
async function rowOf(name) {
  const names = await page.evaluate(() => Module.FS.readdir("/player")
                                            .filter((n) => /^[^.].*\.PGS$/.test(n)).sort());
  return Math.max(0, names.indexOf(name));
}

try {
  // ---- Load: size and time ---------------------------------------------------------------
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

  // ---- Intro, a name with umlauts, the menu ------------------------------------------------
  await throughIntro("Jörg Müß", readRgb("name.rgb"));
  await move(300, 60);
  await sleep(200);
  await expectScreen(readRgb("menu.rgb"), "main menu after the intro");
  const stats = await page.evaluate(() => quadrelloPage.audioStats());
  check(stats.running, "audio runs after the intro's click");
  const level = await maxLevel(2000);
  check(level > 0.01, `the music is heard in the menu (level ${level.toFixed(4)})`);

  await mark("menu");
  // ---- Uploads: a saved game goes into the list, anything else is refused ------------------
  const upload = await page.$("#upload");
  const bad = path.join(outDir, "KAPUTT.PGS");
  fs.writeFileSync(bad, Buffer.alloc(100, 7));
  await upload.uploadFile(bad);
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("KAPUTT"));
  const refused = await page.evaluate(() => ({
    error: document.getElementById("message").className === "error",
    listed: Module.FS.readdir("/player").includes("KAPUTT.PGS") }));
  check(refused.error && !refused.listed, "an upload that is no saved game is refused with a message");
  await upload.uploadFile(path.join(expectedDir, "VORLAGE.PGS"));
  await page.waitForFunction(() => document.getElementById("message").textContent.includes("VORLAGE"));
  check(await page.evaluate(() => Module.FS.readdir("/player").includes("VORLAGE.PGS")),
        "an uploaded saved game is in the game's directory");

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
  await mark("give up");
  await press(160, 100, "right");
  await sleep(600);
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
  // ---- Music off: silence ----------------------------------------------------------------
  await press(102, 136);
  await sleep(1500);
  const quiet = await maxLevel(1000);
  // The chip's own idle output (a few steps of offset and noise, as natively: 0.0003) is all.
  check(quiet < 0.001 && quiet < level / 30,
        `silent with the music switched off (level ${quiet.toFixed(6)})`);
  await move(300, 60);
  measured.cpuIdleSilent = await cpuShare(5000, sleep);

  // ---- Reload: the saved game comes back through the file dialog -----------------------------
  await page.reload({ waitUntil: "load" });
  await untilLoaded();
  await throughIntro("Jörg");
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

  // ---- A second tab: it offers to take the game over, and then the first one stops -----------
  const second = await browser.newPage();
  await second.goto(url, { waitUntil: "load" });
  await second.waitForSelector("#elsewhere.shown", { timeout: 5000 });
  check(true, "a second tab says the game runs in another tab");
  await second.click("#take-over");
  await page.waitForSelector("#halted.shown", { timeout: 5000 });
  await untilLoaded(second);
  const sees = await second.evaluate(() => Module.FS.readdir("/player").includes("WEBTEST.PGS"));
  check(sees, "the first tab stops and the second starts with the stored files");
  await second.close();
} catch (e) {
  console.log("FAIL  " + (e && e.stack || e));
  ++failures;
  await page.screenshot({ path: path.join(outDir, "failure.png") }).catch(() => {});
} finally {
  await browser.close();
}
fs.writeFileSync(path.join(outDir, "measurements.json"), JSON.stringify(measured, null, 2));
console.log("measured: " + JSON.stringify(measured));
process.exit(failures ? 1 : 0);
