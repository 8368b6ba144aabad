// Picture packs kept in the page, in Debian's chromium. A pack file made by the desktop tool is
// refused in every damaged form with its reason and nothing stored, taken whole, shown as its
// forty puzzles, renamed and given away byte for byte. The same pictures packed in the page
// are played (the highscore stays with the pack, the game's own files untouched), given away,
// taken into a fresh browser profile and deleted there; the file given away then plays on the
// desktop robot.
//   node packs_test.mjs SITE_DIR PACK_FILE PHOTO_DIR OUT_DIR ROBOT
// OUT_DIR gets the damaged files, the pack made in the page as it was given away
// (exported.qpack) and screenshots.
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import * as harness from "./harness.mjs";
import { check, chooserFrom, launchChromium, pageErrors, serveSite, sleep, tally, until, untilLoaded } from "./harness.mjs";

const [siteDir, packFile, photoDir, outDir, robot] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });
const original = fs.readFileSync(packFile);

// ---- The pack file's layout, to damage it one fault at a time (docs/bundle.md) -------------
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
// Sealed again after the change, so that the one fault is all that is wrong.
function reseal(b) {
  b.writeUInt32LE(crc32(b.subarray(0, b.length - 4)), b.length - 4);
  return b;
}
function entry(b, i) {
  const at = 16 + 32 * i;
  return { name: b.subarray(at, at + 16).toString("latin1").replace(/\0+$/, ""),
           start: b.readUInt32LE(at + 16), size: b.readUInt32LE(at + 20) };
}
function renamed(name) {
  const b = Buffer.from(original);
  b.fill(0, 16, 32);
  b.write(name, 16, "latin1");
  return reseal(b);
}
const damaged = [
  ["truncated", original.subarray(0, original.length - 5000),
   `is cut short (${original.length - 5000} of its ${original.length} bytes)`],
  ["checksum", (() => { const b = Buffer.from(original); b[b.length >> 1] ^= 1; return b; })(),
   "is damaged (its checksum does not match)"],
  ["file-checksum", (() => {
    const b = Buffer.from(original);
    b[entry(b, 0).start + 100] ^= 1;
    return reseal(b);
  })(), `is damaged (${entry(original, 0).name} does not match its checksum)`],
  ["dotdot", renamed("../PUZ.001"), "holds a file that does not belong in a picture pack (file 1)"],
  ["slash", renamed("a/PUZ.001"), "holds a file that does not belong in a picture pack (file 1)"],
  ["many", (() => { const b = Buffer.from(original); b.writeUInt16LE(60000, 10); return reseal(b); })(),
   "is damaged (it says it holds 60000 files)"],
  ["declared-size", (() => {
    const b = Buffer.from(original);
    b.writeUInt32LE(0xfffffff0, 12);
    return reseal(b);
  })(), `is cut short (${original.length} of its ${0xfffffff0} bytes)`],
  ["file-size", (() => {
    const b = Buffer.from(original);
    b.writeUInt32LE(0x7fffffff, 16 + 20);
    return reseal(b);
  })(), `is damaged (the place or size of ${entry(original, 0).name} is wrong)`],
  ["magic", (() => { const b = Buffer.from(original); b.write("QPICPACX", 0); return reseal(b); })(),
   "is not a picture pack"],
  ["huge", Buffer.concat([original, Buffer.alloc(9 << 20)]), "is too large to be a picture pack"],
];
const damagedDir = path.join(outDir, "damaged");
fs.mkdirSync(damagedDir, { recursive: true });
for (const [name, bytes] of damaged) fs.writeFileSync(path.join(damagedDir, name + ".qpack"), bytes);
fs.writeFileSync(path.join(outDir, "pack.qpack"), original);

// The pack's puzzles as the screen shows them: each record's palette (6 bits) and pixels.
function puzzlePictures(bundle) {
  const files = {};
  for (let i = 0, n = bundle.readUInt16LE(10); i < n; ++i) {
    const e = entry(bundle, i);
    files[e.name] = bundle.subarray(e.start, e.start + e.size);
  }
  const pictures = [];
  for (let puzzle = 1; puzzle <= 40; ++puzzle) {
    const archive = files[puzzle < 20 ? "PUZ.001" : puzzle < 40 ? "PUZ.002" : "PUZ.003"];
    const record = puzzle < 20 ? puzzle - 1 : puzzle < 40 ? puzzle - 20 : 0;
    const at = 1 + record * 64768;
    const palette = archive.subarray(at, at + 768), pixels = archive.subarray(at + 768, at + 64768);
    const rgb = Buffer.alloc(64000 * 3);
    for (let i = 0; i < 64000; ++i)
      for (let c = 0; c < 3; ++c) {
        const v = palette[pixels[i] * 3 + c] & 63;
        rgb[i * 3 + c] = (v << 2) | (v >> 4);
      }
    pictures.push(rgb);
  }
  return pictures;
}
const pictures = puzzlePictures(original);

// ---- A static server of the site ---------------------------------------------------------------
const site = await serveSite(siteDir);
const url = site.url;

async function launch(locale) {
  const { browser } = await launchChromium(outDir, { lang: locale });
  const page = await browser.newPage();
  // The browser takes a file chooser for the test only once told to, and that word can arrive
  // after the press that opens one (then the chooser is cancelled unseen): told at once here.
  page.waitForFileChooser({ timeout: 1 }).catch(() => {});
  const cdp = await harness.speaks(browser, page, locale);
  pageErrors(page);
  await page.goto(url);
  await untilLoaded(page);
  return { browser, page, cdp };
}
const stored = (p) => p.evaluate(() => quadrelloPacks.stored());
const messageOf = (p) => p.$eval("#packs-message", (m) => m.textContent);
// A file chosen in the list's file picker; the answer is the list's message.
async function importFile(p, file) {
  await p.evaluate(() => { document.getElementById("packs-message").textContent = ""; });
  const input = await p.$("#packs-import");
  await input.uploadFile(file);
  await p.waitForFunction(() => document.getElementById("packs-message").textContent !== "",
                          { timeout: 15000 });
  return messageOf(p);
}
// Every file of the game's own database, as name and bytes in hex.
const gameFiles = (p) => p.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open("quadrello", 1);
  open.onsuccess = () => {
    const files = {};
    const c = open.result.transaction("files").objectStore("files").openCursor();
    c.onsuccess = () => {
      if (!c.result) return resolve(files);
      files[c.result.key] = Array.from(new Uint8Array(c.result.value),
                                       (b) => b.toString(16).padStart(2, "0")).join("");
      c.result.continue();
    };
  };
}));

// ---- The game's screen, for playing a puzzle ----------------------------------------------------
const press = harness.press;
async function canvasRgb(p, id) {
  const data = await p.evaluate((id) => {
    const c = document.getElementById(id);
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return { width: c.width, height: c.height, rgb: btoa(s),
             shown: getComputedStyle(c).display !== "none" };
  }, id);
  return { ...data, rgb: Buffer.from(data.rgb, "base64") };
}
// Which piece lies in each cell, told as a player tells it: by the picture. Each cell's 40 x 40
// block against every block of the finished picture, the most pixels alike wins (the counters
// and the pointer cover a little of some cells).
function readBoard(screen, picture) {
  const block = (rgb, cell, x, y) => ((Math.floor(cell / 8) * 40 + y) * 320 + (cell % 8) * 40 + x) * 3;
  const board = [];
  for (let cell = 0; cell < 40; ++cell) {
    let best = -1, bestAlike = -1;
    for (let piece = 0; piece < 40; ++piece) {
      let alike = 0;
      for (let y = 0; y < 40; ++y)
        for (let x = 0; x < 40; ++x) {
          const a = block(screen, cell, x, y), b = block(picture, piece, x, y);
          if (screen[a] === picture[b] && screen[a + 1] === picture[b + 1] &&
              screen[a + 2] === picture[b + 2]) ++alike;
        }
      if (alike > bestAlike) [best, bestAlike] = [piece, alike];
    }
    board.push(best);
  }
  return board;
}
// The clicks that put every piece home: take a misplaced one, then click its home, which
// hands over the piece lying there, until the hand is empty.
function solveClicks(board) {
  board = board.slice();
  const clicks = [];
  for (let c = 0; c < 40; ++c) {
    if (board[c] === c) continue;
    clicks.push(c);
    let held = board[c];
    board[c] = -1;
    while (held >= 0) {
      clicks.push(held);
      const there = board[held];
      board[held] = held;
      held = there;
    }
  }
  return clicks;
}

let madeHere = Buffer.alloc(0);   // the pack made in the page, as it was given away

// ---- A player's browser: damaged files, the quota, the pack taken, renamed, given away --------
{
  const started = await launch("en-US");
  const { browser, cdp } = started;
  let { page } = started;
  // From the keyboard: opened with Enter on the bar's button, the list holds the focus and
  // its keys; Space presses its buttons (the file picker too), Escape closes it, and the game
  // under it gets none of them.
  {
    // Each key handed to the game is noted, also through a function the page's module puts
    // in place later (a plain wrapper was replaced now and then, and then saw nothing).
    await page.evaluate(() => {
      window.gameKeys = [];
      for (const name of ["_web_key", "_web_host_key", "_web_focus_key"]) {
        let f = Module[name];
        const noted = (...a) => { gameKeys.push(name + " " + a); return f(...a); };
        Object.defineProperty(Module, name, { configurable: true, get: () => noted,
                                              set: (g) => { f = g; } });
      }
    });
    const where = () => page.evaluate(() => {
      const e = document.activeElement;
      return (e.closest("#packs") ? "list:" : "page:") + (e.id || e.textContent || e.tagName);
    });
    await page.focus("#packs-open");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#packs.shown");
    // (Enter's release on the bar's button is the page's, as for any button of the bar.)
    await sleep(100);
    await page.evaluate(() => { gameKeys.length = 0; });
    const opened = await where();
    const named = await page.$eval("#packs", (p) => p.getAttribute("role") + ": " +
      (document.getElementById(p.getAttribute("aria-labelledby")) || {}).textContent);
    await page.keyboard.press("Tab");
    const tabbed = await where();
    await page.focus("#packs-load").catch(() => {});
    const chooser = await chooserFrom(page, () => page.keyboard.press("Space")).catch(() => null);
    if (chooser) await chooser.cancel();
    await page.keyboard.press("Escape");
    const closed = await page.$eval("#packs", (p) => !p.classList.contains("shown"));
    const back = await where();
    await sleep(100);
    const afterEscape = await page.evaluate(() => gameKeys.splice(0));
    await page.focus("#packs-open");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#packs.shown");
    await sleep(100);
    await page.evaluate(() => { gameKeys.length = 0; });
    await page.focus("#packs-close");
    await page.keyboard.press("Space");
    const spaced = await page.$eval("#packs", (p) => !p.classList.contains("shown"));
    const game = afterEscape.concat(await page.evaluate(() => gameKeys));
    check(opened === "list:The game's own pictures (playing)" && named === "dialog: Pictures" &&
          tabbed.startsWith("list:") && chooser !== null && closed && back === "page:screen" &&
          spaced && game.length === 0,
          `the list from the keyboard: opened on its chosen entry (${opened}), named (${named}), ` +
          `Tab to ${tabbed}, the file picker ${chooser ? "opened" : "not opened"} by Space, ` +
          `Escape ${closed ? "closed it" : "left it open"} back to ${back}, Space on Close ` +
          `${spaced ? "closed it" : "did not"}, the game got ${JSON.stringify(game)}`);
  }
  await page.click("#packs-open");
  await page.waitForSelector("#packs.shown");
  // A full storage: the player is told, nothing is half stored. The browser refuses the write
  // itself (its estimate does not show the smaller quota), and only when the origin has
  // written nothing before, so this comes first.
  const origin = url.replace(/\/$/, "");
  const quotaCdp = await page.createCDPSession();
  await quotaCdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1024 });
  {
    const said = await importFile(page, packFile);
    const s = await stored(page);
    check(/no room left/.test(said) && s.packs.length === 0 && s.bundles === 0,
          `a full storage: the pack is refused with a word to the player ("${said}")`);
  }
  await cdp.send("Storage.overrideQuotaForOrigin", { origin });

  // A saved game of the game's own, from an earlier visit: it must stay the game's alone.
  const ownSave = Buffer.alloc(216);
  ownSave.writeInt16LE(2, 0);
  ownSave.writeInt16LE(2, 2);
  ownSave[5] = 1;
  await page.evaluate((bytes) => quadrelloPage.storeFile("OWN.PGS", new Uint8Array(bytes)),
                      Array.from(ownSave));
  const gameBefore = await gameFiles(page);

  for (const [name, , reason] of damaged) {
    const said = await importFile(page, path.join(damagedDir, name + ".qpack"));
    const s = await stored(page);
    check(said === `${name}.qpack ${reason}. Nothing was stored.` &&
          s.packs.length === 0 && s.bundles === 0,
          `a damaged pack (${name}) is refused with its reason and nothing is stored ("${said}")`);
  }


  {
    const said = await importFile(page, packFile);
    const s = await stored(page);
    check(said === "\u201cpack\u201d is now in the list. It keeps its own highscores." &&
          s.packs.length === 1 && s.bundles === 1 && s.packs[0].title === "pack",
          `the desktop tool's pack file is taken and stored ("${said}")`);
  }
  // The contact sheet: each of the forty thumbnails has the colour of its puzzle.
  {
    const sheet = await canvasRgb(page, "packs-sheet");
    let worst = 0, worstPuzzle = 0;
    for (let n = 0; n < 40 && sheet.width === 640; ++n) {
      const mean = [0, 0, 0], want = [0, 0, 0];
      for (let y = 0; y < 50; ++y)
        for (let x = 0; x < 80; ++x)
          for (let c = 0; c < 3; ++c)
            mean[c] += sheet.rgb[((Math.floor(n / 8) * 50 + y) * 640 + (n % 8) * 80 + x) * 3 + c];
      for (let i = 0; i < 64000; ++i)
        for (let c = 0; c < 3; ++c) want[c] += pictures[n][i * 3 + c];
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(mean[c] / 4000 - want[c] / 64000);
        if (d > worst) [worst, worstPuzzle] = [d, n + 1];
      }
    }
    check(sheet.shown && sheet.width === 640 && sheet.height === 250 && worst < 3,
          `the contact sheet shows the forty puzzles in their places (worst mean ` +
          `${worst.toFixed(2)} off, puzzle ${worstPuzzle})`);
    await page.screenshot({ path: path.join(outDir, "packs-list.png") });
    const asking = await page.$eval("#packs-confirm", (e) => getComputedStyle(e).display);
    check(asking === "none", `no question to delete stands before Delete is pressed (${asking})`);
    // The game's own pictures: the puzzles the pack left to the game (8 to 40) look the same.
    await page.click('#packs-list button[data-id=""]');
    await sleep(300);
    const own = await canvasRgb(page, "packs-sheet");
    const thumb = (sheet, n) => {
      const rows = [];
      for (let y = 0; y < 50; ++y) {
        const at = ((Math.floor(n / 8) * 50 + y) * 640 + (n % 8) * 80) * 3;
        rows.push(sheet.rgb.subarray(at, at + 240));
      }
      return Buffer.concat(rows);
    };
    let same = 0;
    for (let n = 7; n < 40 && own.width === 640; ++n) same += thumb(own, n).equals(thumb(sheet, n));
    check(own.shown && !thumb(own, 0).equals(thumb(sheet, 0)) && same === 33,
          `the game's own pictures have their sheet: puzzle 1 differs from the pack's, ` +
          `${same} of the 33 left to the game are the same`);
    await page.click("#packs-list button[data-id]:not([data-id=''])");
    await sleep(300);
  }

  // Renamed: the list, the store and the file name it is given away under.
  const title = "Garden & sky";
  await page.$eval("#packs-title", (e) => { e.focus(); e.select(); });
  await page.keyboard.type(title);
  await page.click("#packs-rename");
  await sleep(300);
  {
    const s = await stored(page);
    const listed = await page.$$eval("#packs-list button", (bs) => bs.map((b) => b.textContent));
    check(s.packs[0].title === title && listed.includes(title) && s.packs.length === 1,
          `renamed: "${title}" in the list and in the store (${JSON.stringify(listed)})`);
  }
  const downloads = fs.mkdtempSync(path.join(outDir, "downloads-"));
  const browserCdp = await browser.target().createCDPSession();
  await browserCdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  async function giveAway(name) {
    await page.click("#packs-export");
    const file = path.join(downloads, name + ".qpack");
    for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(100);
    await sleep(300);
    return fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
  }
  check((await giveAway(title)).equals(original),
        `given away as "${title}.qpack", byte for byte the file taken`);

  // The same pictures packed in the page, handed to the list as the maker hands them.
  const photos = fs.readdirSync(photoDir).sort()
    .map((n) => [n, fs.readFileSync(path.join(photoDir, n)).toString("base64")]);
  const made = await page.evaluate(async (photos) => {
    const files = photos.map(([name, b64]) => new File(
      [Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name,
      { type: name.endsWith(".png") ? "image/png" : "image/jpeg" }));
    const r = await quadrelloPacker.make(files, { order: "given" });
    return r.bundle ? quadrelloPacks.add("Made here", r.bundle) : { ok: false, error: "no pack" };
  }, photos);
  const selected = await page.$eval("#packs-list button.chosen", (b) => b.textContent);
  check(made.ok && selected === "Made here",
        `a pack made in the page is taken into the list and chosen (${JSON.stringify(made)})`);
  madeHere = await giveAway("Made here");
  fs.writeFileSync(path.join(outDir, "exported.qpack"), madeHere);
  const madePictures = madeHere.length ? puzzlePictures(madeHere) : pictures;

  // Played: the page starts again on the pack, and its first puzzle is solved by the picture.
  await page.click("#packs-play");
  await page.waitForNavigation({ timeout: 20000 }).catch(() => {});
  await untilLoaded(page);
  check(await page.$eval("#pack-playing", (e) => e.textContent) === "Pictures: Made here",
        "the page plays the pack and says so in its bar");
  await sleep(14500);
  await press(page, 160, 100);                 // the intro's KLICK
  await sleep(1000);
  await page.keyboard.type("x");
  await page.keyboard.press("Enter");
  await sleep(10000);
  await press(page, 102, 136);                 // the menu's play, then a new game
  await sleep(200);
  await press(page, 102, 110);
  // The board is whole once every cell shows another piece of the picture.
  await sleep(3000);
  let board = [];
  const permutation = await until(async () => {
    board = readBoard((await canvasRgb(page, "canvas")).rgb, madePictures[0]);
    return new Set(board).size === 40;
  }, 10000);
  check(permutation, `the board shows the pack's first picture, shuffled (${board.join(" ")})`);
  if (permutation) for (const cell of solveClicks(board)) await press(page, cell % 8 * 40 + 20,
                                                                     Math.floor(cell / 8) * 40 + 20);
  let packFiles = [];
  for (let i = 0; i < 100 && !packFiles.includes("PUZH.1"); ++i) {
    await sleep(200);
    packFiles = (await stored(page)).files.map(([, name]) => name);
  }
  await page.screenshot({ path: path.join(outDir, "pack-solved.png") });
  const packPlayer = await page.evaluate(() => Module.FS.readdir("/player"));
  check(!packPlayer.includes("OWN.PGS"), `the pack's player's folder holds none of the game's ` +
        `files (${packPlayer.filter((n) => !n.startsWith(".")).join(" ")})`);
  check(packFiles.includes("PUZH.1"),
        `puzzle 1 solved: its highscore table is kept with the pack (${packFiles.join(" ")})`);
  const gameAfter = await gameFiles(page);
  check(JSON.stringify(gameAfter) === JSON.stringify(gameBefore) && "OWN.PGS" in gameAfter,
        `the game's own files are untouched (${Object.keys(gameAfter).join(" ") || "none"})`);

  // A second tab waits while this one plays on; when it takes over, it starts with the files
  // written meanwhile, not with those of the moment it opened.
  {
    const second = await browser.newPage();
    pageErrors(second);
    await second.goto(url);
    await second.waitForSelector("#elsewhere.shown", { timeout: 20000 });
    await page.evaluate(() => quadrelloPage.storeFile("LATE.PGS", new Uint8Array([4, 0, 4, 0])));
    await page.evaluate(() => quadrelloPage.whenStored());
    await second.click("#take-over");
    await untilLoaded(second);
    const files = await second.evaluate(() => Module.FS.readdir("/player"));
    check(files.includes("LATE.PGS") && files.includes("PUZH.1") &&
          await second.$eval("#pack-playing", (e) => e.textContent) === "Pictures: Made here",
          `a tab taking over the pack starts with the files the first wrote while it waited ` +
          `(${files.filter((n) => !n.startsWith(".")).join(" ")})`);
    await page.close();
    page = second;
  }

  // The game's own pictures one click away, with the game's own files.
  await page.click("#pack-own");
  await page.waitForNavigation({ timeout: 20000 }).catch(() => {});
  await untilLoaded(page);
  const own = await page.evaluate(() => ({
    bar: getComputedStyle(document.getElementById("pack-playing")).display,
    files: Module.FS.readdir("/player").filter((n) => !n.startsWith(".")) }));
  check(own.bar === "none" && !own.files.includes("PUZH.1") && own.files.includes("OWN.PGS"),
        `back on the game's own pictures and files (${own.files.join(" ") || "none"})`);

  // The pack in play deleted: with its highscores, saves and the game's writes that come
  // after the deletion, before the page starts again.
  {
    const id = (await stored(page)).packs.find((p) => p.title === "Made here").id;
    await page.click("#packs-open");
    await page.waitForSelector(`#packs-list button[data-id="${id}"]`);
    await page.click(`#packs-list button[data-id="${id}"]`);
    await sleep(300);
    await page.click("#packs-play");
    await page.waitForNavigation({ timeout: 20000 }).catch(() => {});
    await untilLoaded(page);
    const before = (await stored(page)).files.filter(([of]) => of === id).length;
    await page.click("#packs-open");
    await page.waitForSelector("#packs-delete", { visible: true });
    await page.click("#packs-delete");
    await page.waitForSelector("#packs-confirm.shown");
    await Promise.all([
      page.waitForNavigation({ timeout: 20000 }).catch(() => {}),
      page.evaluate(async () => {
        document.getElementById("packs-confirm-yes").click();
        await new Promise((r) => setTimeout(r, 0));
        quadrelloPage.storeFile("LATE.SAV", new Uint8Array([7]));
      }).catch(() => {})]);
    await untilLoaded(page);
    const s = await stored(page);
    const left = s.files.filter(([of]) => of === id).map(([, name]) => name);
    check(before >= 4 && left.length === 0 && !s.packs.some((p) => p.id === id) &&
          await page.evaluate(() => quadrelloPacks.playedTitle()) === null,
          `the pack in play deleted with its ${before} files: the game's own pictures play, and ` +
          `no file of it is left (${left.join(" ") || "none"})`);
  }
  await browser.close();
}

// ---- Another player's browser (German): the given-away file taken, then deleted ----------------
{
  const { browser, page } = await launch("de-DE");
  await page.click("#packs-open");
  await page.waitForSelector("#packs.shown");
  {
    const said = await importFile(page, path.join(damagedDir, "truncated.qpack"));
    check(said === `truncated.qpack ist abgeschnitten (${original.length - 5000} von ` +
          `${original.length} Bytes). Es wurde nichts gespeichert.`,
          `in German, the reader's reason in German ("${said}")`);
  }
  // Dropped onto the list, as a desktop's file manager drops it.
  const given = fs.readFileSync(path.join(outDir, "exported.qpack")).toString("base64");
  {
    await page.evaluate((b64) => {
      const file = new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], "Made here.qpack");
      const data = new DataTransfer();
      data.items.add(file);
      const list = document.getElementById("packs-list");
      for (const type of ["dragover", "drop"])
        list.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
    }, given);
    await page.waitForFunction(() => document.getElementById("packs-message").textContent !== "" &&
                               !/abgeschnitten/.test(document.getElementById("packs-message").textContent),
                               { timeout: 15000 });
    const said = await messageOf(page);
    const s = await stored(page);
    check(said === "\u201eMade here\u201c ist jetzt in der Liste. Es hat seine eigenen Bestenlisten." &&
          s.packs.length === 1 && s.files.length === 0,
          `a fresh profile takes the given-away file dropped onto the list, under its name, with ` +
          `no highscores ("${said}")`);
    const sheet = await canvasRgb(page, "packs-sheet");
    check(sheet.shown && sheet.width === 640, "its contact sheet is shown");
  }
  // Its stored file damaged afterwards (the disk, another program): chosen, it is not played,
  // the player is told why, and the next start is the game's own pictures.
  const id = (await stored(page)).packs[0].id;
  await page.evaluate((id) => new Promise((resolve) => {
    const open = indexedDB.open("quadrello-packs", 1);
    open.onsuccess = () => {
      const t = open.result.transaction("bundles", "readwrite");
      const store = t.objectStore("bundles");
      store.get(id).onsuccess = (e) => {
        const bytes = new Uint8Array(e.target.result);
        bytes[bytes.length >> 1] ^= 1;
        store.put(bytes, id);
      };
      t.oncomplete = () => { open.result.close(); resolve(); };
    };
  }), id);
  await page.evaluate((id) => localStorage.setItem("quadrello-pack", id), id);
  await page.reload();
  await page.waitForFunction(() => document.getElementById("packs-message") &&
                             /nicht spielen/.test(document.getElementById("packs-message")
                                                    .textContent),
                             { timeout: 20000 }).catch(() => {});
  {
    const said = await messageOf(page);
    const chosen = await page.evaluate(() => localStorage.getItem("quadrello-pack"));
    check(said === "\u201eMade here\u201c ist beschädigt (seine Prüfsumme stimmt nicht) und " +
          "lässt sich nicht spielen." && chosen === null,
          `a stored pack damaged afterwards is not played, with its reason ("${said}")`);
  }
  // A highscore table of the pack, as a game on it leaves one: deleted with it.
  await page.evaluate((id) => new Promise((resolve) => {
    const open = indexedDB.open("quadrello-packs", 1);
    open.onsuccess = () => {
      const t = open.result.transaction("files", "readwrite");
      t.objectStore("files").put(new Uint8Array([1, 2, 3]), [id, "PUZH.1"]);
      t.oncomplete = () => { open.result.close(); resolve(); };
    };
  }), id);
  const filesBefore = (await stored(page)).files.length;
  await page.click(`#packs-list button[data-id="${id}"]`);
  await sleep(300);
  await page.click("#packs-delete");
  await page.waitForSelector("#packs-confirm.shown");
  await page.click("#packs-confirm-yes");
  await sleep(300);
  {
    const s = await stored(page);
    const listed = await page.$$eval("#packs-list button", (bs) => bs.map((b) => b.textContent));
    check(filesBefore === 1 && s.packs.length === 0 && s.bundles === 0 && s.files.length === 0 &&
          listed.length === 1,
          `deleted with its highscore table: nothing of it is left (${JSON.stringify(listed)})`);
  }
  // An untitled pack whose numbered name is taken gets the next number, not a bare one.
  {
    const titles = await page.evaluate(async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      await quadrelloPacks.add("Paket 2", bytes);
      await quadrelloPacks.add("", bytes);
      return (await quadrelloPacks.stored()).packs.map((p) => p.title);
    }, given);
    check(JSON.stringify(titles) === JSON.stringify(["Paket 2", "Paket 2 (2)"]),
          `an untitled pack beside a taken name is numbered (${JSON.stringify(titles)})`);
  }
  await browser.close();
}

// ---- The file given away, on the desktop: its first picture is the board solved -------------
{
  const work = fs.mkdtempSync(path.resolve(outDir, "robot-"));
  const file = path.resolve(outDir, "exported.qpack");
  fs.writeFileSync(path.join(work, "play.robot"),
                   "wait 20000\nclick 300 60\ntype spieler\nkey enter\nwait 8000\n" +
                   "click 102 136\nwait 200\nclick 102 110\nwait 3000\nsolve\npage 4 solved.png\n" +
                   "wait 15000\n");
  const run = madeHere.length === 0 ? { status: "no file given away" } :
    spawnSync(robot, ["--data", file, "--workdir", work, "play.robot"],
              { cwd: work, env: { ...process.env, QUADRELLO_HOME: work }, encoding: "utf8" });
  let same = false;
  if (run.status === 0) {
    const shot = execFileSync("convert", [path.join(work, "solved.png"), "-depth", "8", "rgb:-"]);
    same = shot.equals(puzzlePictures(madeHere)[0]);
  }
  const kept = fs.existsSync(path.join(work, "PUZH.1"));
  check(run.status === 0 && same && kept,
        `the pack given away in the page plays on the desktop robot: its first picture solved ` +
        `(status ${run.status}${run.stderr ? ": " + run.stderr.trim() : ""}, picture ` +
        `${same ? "the pack's" : "not the pack's"}, highscore ${kept ? "kept" : "missing"})`);
}

await site.stop();
console.log(tally.failures ? `${tally.failures} check(s) failed` : "all pack checks passed");
process.exit(tally.failures ? 1 : 0);
