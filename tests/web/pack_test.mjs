// A pack of photos made in the page, as a player makes it: the page's own button, the file
// picker, the list in order of ease with its warnings, a picture moved and one left out, the
// pack made and saved as a file. The file must be one the desktop's reader takes: the robot
// plays its first puzzle from it, and the portrait whose orientation tag turns it stands the
// right way up.
//   node pack_test.mjs SITE_DIR PHOTOS_DIR OUT_DIR ROBOT
// PHOTOS_DIR holds gradient.jpg, noise.jpg, portrait.jpg (stored on its side, orientation 6:
// red above blue when turned), alpha.png (transparent corners), moving.gif (first frame
// magenta, second cyan), plasma.webp, broken.jpg (not a picture) and huge.png (a header of
// 30000 x 30000).
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { check, chooserFrom, launchChromium, pageErrors, serveSite, sleep, tally, untilLoaded } from "./harness.mjs";

const [siteDir, photosDir, outDir, robot] = process.argv.slice(2);
fs.mkdirSync(outDir, { recursive: true });

// The site served: the build under test, later a newer one; none while "offline".
const site = await serveSite(siteDir);
const url = site.url;

const { browser } = await launchChromium(outDir);
const page = await browser.newPage();
// The browser takes a file chooser for the test only once told to, and that word can arrive
// after the press that opens one (then the chooser is cancelled unseen): told at once here.
page.waitForFileChooser({ timeout: 1 }).catch(() => {});
// The maker's panel: from the bar's button, or where the page keeps a list of packs, as that
// list's button does it.
async function openMaker(p) {
  if (await p.$eval("#packmake-open", (b) => !b.hidden)) await p.click("#packmake-open");
  else await p.evaluate(() => quadrelloPacker.openMaker());
}
pageErrors(page);

// ---- The bundle read here only to look at its pictures (the game's reader judges it) --------
function entries(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const out = {};
  for (let i = 0; i < view.getUint16(10, true); i++) {
    const at = 16 + 32 * i;
    const name = Buffer.from(bytes.subarray(at, at + 16)).toString("latin1").replace(/\0+$/, "");
    const start = view.getUint32(at + 16, true), size = view.getUint32(at + 20, true);
    out[name] = bytes.subarray(start, start + size);
  }
  return out;
}
// Puzzle n (from 1) as 320 x 200 RGB, from the archives' records (palette of 6-bit values).
function puzzle(files, n) {
  const [archive, k] = n <= 19 ? ["PUZ.001", n - 1] : n <= 39 ? ["PUZ.002", n - 20] : ["PUZ.003", 0];
  const rec = files[archive].subarray(1 + k * 64768, 1 + (k + 1) * 64768);
  const rgb = new Uint8Array(64000 * 3);
  for (let p = 0; p < 64000; p++)
    for (let c = 0; c < 3; c++) rgb[p * 3 + c] = ((rec[rec[768 + p] * 3 + c] & 63) << 2) | ((rec[rec[768 + p] * 3 + c] & 63) >> 4);
  return rgb;
}
function meanOf(rgb, y0, y1) {
  const m = [0, 0, 0];
  for (let y = y0; y < y1; y++)
    for (let x = 0; x < 320; x++) for (let c = 0; c < 3; c++) m[c] += rgb[(y * 320 + x) * 3 + c];
  return m.map((v) => v / ((y1 - y0) * 320));
}

try {
  await page.goto(url);
  await untilLoaded(page);

  // ---- Photos in through the panel's own picker -------------------------------------------
  const focusBefore = await page.evaluate(() => document.activeElement.id);
  await openMaker(page);
  check(await page.$eval("#packmake", (p) => p.classList.contains("shown")),
        "the maker's panel opens");
  // A keyboard player is in the panel at once: the focus on its picker, a real button.
  const dialog = await page.$eval("#packmake", (p) => {
    const title = document.getElementById(p.getAttribute("aria-labelledby"));
    return { role: p.getAttribute("role"), title: title && p.contains(title) && title.textContent,
             focus: document.activeElement.tagName + "." + document.activeElement.className };
  });
  check(dialog.role === "dialog" && dialog.title && dialog.focus === "BUTTON.pm-pick",
        "the panel is a dialog named by its title, the focus on its picker: " +
        JSON.stringify(dialog));
  const input = await page.$("#packmake input[type=file]");
  check(await input.evaluate((i) => i.accept === "image/*" && i.multiple),
        "the picker asks for pictures, several at once (a phone offers its photos and camera)");
  const names = ["gradient.jpg", "noise.jpg", "portrait.jpg", "alpha.png", "moving.gif",
                 "plasma.webp", "broken.jpg", "huge.png"];
  // Enter on the focused picker opens the file chooser.
  const chooser = await chooserFrom(page, () => page.keyboard.press("Enter"));
  await chooser.accept(names.map((n) => path.join(photosDir, n)));
  await page.waitForFunction(() => {
    const s = document.getElementById("packmake").state();
    return !s.busy && s.order.length + s.skipped.length === 8;
  }, { timeout: 60000 });
  let state = await page.$eval("#packmake", (p) => p.state());
  check(state.skipped.length === 2 && state.skipped[0].name === "broken.jpg" &&
        state.skipped[0].reason !== "too large",
        "the file that is no picture is named and skipped: " + JSON.stringify(state.skipped));
  check(state.skipped[1] && state.skipped[1].name === "huge.png" &&
        state.skipped[1].reason === "too large" && state.skipped[1].size === "30000 x 30000",
        "a picture too large to hold is refused from its header, with its size");
  check(await page.$eval("#packmake .pm-skipped", (e) => e.children.length === 2 &&
                         e.textContent.includes("broken.jpg") &&
                         e.textContent.includes("huge.png") &&
                         e.textContent.includes("30000 x 30000")),
        "the panel names both");
  const eases = state.order.map((p) => p.ease);
  console.log("      order: " + state.order.map((p) => `${p.name} ${p.ease}/${p.alike}`).join(", "));
  check(state.order.length === 6 && eases.every((e, i) => i === 0 || eases[i - 1] >= e),
        "the list comes easiest first: " + eases.join(", "));

  // A picture dropped on the panel joins the list (a PNG the page draws itself).
  await page.evaluate(async () => {
    const c = new OffscreenCanvas(400, 300);
    const g = c.getContext("2d");
    g.fillStyle = "#f08000";
    g.fillRect(0, 0, 400, 300);
    g.fillStyle = "#002080";
    g.fillRect(100, 75, 200, 150);
    const file = new File([await c.convertToBlob()], "dropped.png", { type: "image/png" });
    const dt = new DataTransfer();
    dt.items.add(file);
    const panel = document.getElementById("packmake");
    panel.dispatchEvent(new DragEvent("dragover", { dataTransfer: dt, bubbles: true, cancelable: true }));
    panel.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
  });
  await page.waitForFunction(() => {
    const s = document.getElementById("packmake").state();
    return !s.busy && s.order.length === 7;
  }, { timeout: 30000 });
  state = await page.$eval("#packmake", (p) => p.state());
  check(state.order.some((p) => p.name === "dropped.png"), "a picture dropped on the panel joins it");

  // The warned pictures leave all at once; then all but one are taken back one by one.
  const warned = state.order.filter((p) => p.warned).map((p) => p.name);
  await page.click("#packmake .pm-warned");
  state = await page.$eval("#packmake", (p) => p.state());
  check(warned.length > 0 && state.order.every((p) => p.use === !p.warned),
        "\"leave out the warned ones\" leaves out " + warned.join(", "));
  for (let i = 0; i < state.order.length; i++)
    if (state.order[i].warned && state.order[i].name !== "noise.jpg")
      await page.click(`#packmake li:nth-child(${i + 1}) input[type=checkbox]`);

  // The player moves the last one to the front and leaves the second one out.
  const last = state.order[state.order.length - 1].name;
  for (let i = state.order.length - 1; i > 0; i--)
    await page.click(`#packmake li:nth-child(${i + 1}) .pm-up`);
  state = await page.$eval("#packmake", (p) => p.state());
  check(state.order[0].name === last, "a picture moves up the list: " + last + " first");
  const leftOut = "noise.jpg";
  state = await page.$eval("#packmake", (p) => p.state());
  check(state.order.every((p) => p.use === (p.name !== leftOut)),
        "a picture can be left out, and taken back: only " + leftOut + " is out");

  // ---- The pack -----------------------------------------------------------------------------
  const started = Date.now();
  await page.click("#packmake .pm-make");
  await page.waitForFunction(() => !document.querySelector("#packmake .pm-download").hidden,
                             { timeout: 30000 });
  console.log(`      made in ${Date.now() - started} ms`);
  const bundle = Buffer.from(await page.evaluate(async () => {
    const a = document.querySelector("#packmake .pm-download");
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let s = "";
    for (const b of bytes) s += String.fromCharCode(b);
    return btoa(s);
  }), "base64");
  const file = path.join(outDir, "made-in-the-page.qpack");
  fs.writeFileSync(file, bundle);
  check(await page.$eval("#packmake", (p) => p.querySelector(".pm-download").download ===
                         p.querySelector(".pm-title").value + ".qpack"),
        "the pack is offered as a file named after the pack");

  const files = entries(new Uint8Array(bundle));
  const record = Buffer.from(files["PACK.TXT"]).toString("utf8");
  const lines = record.split("\n").filter((l) => l.startsWith("puzzle "));
  const used = state.order.filter((p) => p.use).map((p) => p.name);
  check(lines.length === 40 && used.every((n, i) => lines[i] === `puzzle ${i + 1} ${n}`) &&
        lines[used.length] === `puzzle ${used.length + 1} (built in)`,
        "its record holds the pictures in the list's order, the game's own after them");
  check(!record.includes(leftOut), "the picture left out is not in it");

  // The game's own reader in the page takes it; a changed byte it refuses.
  const verdict = await page.evaluate(async (b64) => {
    const b = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const good = await quadrelloPacker.check(b);
    b[100] ^= 1;
    const bad = await quadrelloPacker.check(b);
    const sheet = await quadrelloPacker.sheet(b);
    return { good, bad, sheetRefused: sheet.ok === false && sheet.reason };
  }, bundle.toString("base64"));
  check(verdict.good.ok, "the page's reader takes it");

  // Tab goes round the panel's controls and never to the game under it; Escape closes it.
  const tabbed = [];
  for (let i = 0; i < 40; i++) {
    await page.keyboard.press("Tab");
    tabbed.push(await page.evaluate(() => {
      const a = document.activeElement;
      return document.getElementById("packmake").contains(a) ? a.className || a.tagName : null;
    }));
  }
  check(tabbed.every((t) => t !== null) && tabbed.includes("pm-pick") &&
        tabbed.includes("pm-make") && tabbed.includes("pm-down"),
        "Tab goes round the panel's controls: " + tabbed.slice(0, 12).join(" "));
  await page.focus("#packmake .pm-pick");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  check(await page.evaluate(() => document.activeElement.className) === "pm-download",
        "Shift+Tab on the first control goes to the last");
  await page.keyboard.press("Escape");
  const closed = await page.evaluate(() => ({
    shown: document.getElementById("packmake").classList.contains("shown"),
    focus: document.activeElement.id }));
  check(!closed.shown && closed.focus !== "" && (closed.focus === focusBefore || closed.focus === "screen"),
        "Escape closes the panel, the focus back where it was: " + JSON.stringify(closed));
  check(!verdict.bad.ok && /checksum/.test(verdict.bad.reason) && verdict.sheetRefused,
        "with a changed byte it is refused: " + verdict.bad.reason);

  // The contact sheet: puzzle 1's thumbnail is puzzle 1's picture brought down.
  const sheet = await page.evaluate(async (b64) => {
    const b = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const s = await quadrelloPacker.sheet(b);
    const m = (x0, y0) => {
      const v = [0, 0, 0];
      for (let y = y0; y < y0 + 120; y++)
        for (let x = x0; x < x0 + 160; x++)
          for (let c = 0; c < 3; c++) v[c] += s.rgba[(y * s.width + x) * 4 + c];
      return v.map((t) => t / (160 * 120));
    };
    return { ok: s.ok, w: s.width, h: s.height, labels: s.labels, first: m(0, 0),
             last: m(7 * 160, 4 * 120) };
  }, bundle.toString("base64"));
  const whole = meanOf(puzzle(files, 1), 0, 200);
  check(sheet.ok && sheet.w === 1280 && sheet.h === 600 && sheet.labels[0] === used[0] &&
        sheet.labels[39] === "(built in)" &&
        sheet.first.every((v, c) => Math.abs(v - whole[c]) < 2),
        "the contact sheet shows puzzle 1 as puzzle 1 and names where each came from");

  // The portrait, turned by its tag: red above, blue below (its side: left and right).
  const at = used.indexOf("portrait.jpg");
  if (at < 0) {
    check(false, "the portrait is in the pack");
  } else {
    const rgb = puzzle(files, at + 1);
    const top = meanOf(rgb, 0, 60), bottom = meanOf(rgb, 140, 200);
    check(top[0] > 150 && top[2] < 90 && bottom[2] > 150 && bottom[0] < 90,
          `the portrait stands the right way up (top ${top.map(Math.round)}, bottom ` +
          `${bottom.map(Math.round)})`);
  }

  // The PNG's transparent corners are black, its opaque middle green.
  const png = used.indexOf("alpha.png");
  if (png < 0) {
    check(false, "the PNG is in the pack");
  } else {
    const rgb = puzzle(files, png + 1);
    const px = (x, y) => Array.from(rgb.subarray((y * 320 + x) * 3, (y * 320 + x) * 3 + 3));
    check(px(2, 2).every((v) => v < 24) && px(160, 100)[1] > 200,
          `the PNG's transparency lies on black (corner ${px(2, 2)}, middle ${px(160, 100)})`);
  }

  // The GIF's first frame, not its second.
  const gif = used.indexOf("moving.gif");
  const gifMean = gif < 0 ? [0, 0, 0] : meanOf(puzzle(files, gif + 1), 0, 200);
  check(gifMean[0] > 200 && gifMean[1] < 60 && gifMean[2] > 200,
        `the GIF is its first frame, magenta (${gifMean.map(Math.round)})`);
  check(used.includes("plasma.webp"), "the WebP is read");

  // ---- The desktop plays it -----------------------------------------------------------------
  const work = fs.mkdtempSync(path.join(outDir, "robot-"));
  fs.writeFileSync(path.join(work, "play.robot"),
                   "wait 20000\nclick 300 60\ntype spieler\nkey enter\nwait 8000\n" +
                   "click 102 136\nwait 200\nclick 102 110\nwait 3000\nsolve\npage 4 solved.png\n");
  const run = spawnSync(robot, ["--data", file, "--workdir", work, "play.robot"],
                        { cwd: work, env: { ...process.env, QUADRELLO_HOME: work },
                          encoding: "utf8" });
  check(run.status === 0, "the desktop robot plays the pack's file (status " + run.status + ")" +
        (run.status ? ": " + run.stderr : ""));
  if (run.status === 0) {
    const shot = execFileSync("convert", [path.join(work, "solved.png"), "-depth", "8", "rgb:-"]);
    check(Buffer.compare(shot, Buffer.from(puzzle(files, 1))) === 0,
          "its solved board is the first picture of the page's pack");
  }

  // ---- On a phone: the panel fits the narrow screen and answers taps -------------------------
  const context = await browser.createBrowserContext();
  const phone = await context.newPage();
  phone.waitForFileChooser({ timeout: 1 }).catch(() => {}); // told at once, as above
  pageErrors(phone, "phone page");
  await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                            hasTouch: true });
  await phone.goto(url);
  await untilLoaded(phone);
  await openMaker(phone);
  const phoneChooser = await chooserFrom(phone, () => phone.tap("#packmake .pm-pick"));
  await phoneChooser.accept(["portrait.jpg", "plasma.webp"].map((n) => path.join(photosDir, n)));
  await phone.waitForFunction(() => {
    const s = document.getElementById("packmake").state();
    return !s.busy && s.order.length === 2;
  }, { timeout: 30000 });
  const first = (await phone.$eval("#packmake", (p) => p.state())).order[0].name;
  const box = await (await phone.$("#packmake li:nth-child(1) .pm-down")).boundingBox();
  const cdp = await phone.createCDPSession();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await sleep(80);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await phone.waitForFunction((n) => document.getElementById("packmake").state().order[1].name === n,
                              { timeout: 5000 }, first).catch(() => {});
  check((await phone.$eval("#packmake", (p) => p.state())).order[1].name === first,
        "on a phone a tap on ↓ moves the picture down");
  // A session takes only so many pictures (120; lowered here): the rest are named, not read.
  await phone.evaluate(() => { quadrelloPacker.limits.pictures = 3; });
  const more = await chooserFrom(phone, () => phone.tap("#packmake .pm-pick"));
  await more.accept(["gradient.jpg", "noise.jpg", "alpha.png"].map((n) => path.join(photosDir, n)));
  await phone.waitForFunction(() => {
    const s = document.getElementById("packmake").state();
    return !s.busy && s.order.length + s.skipped.length === 5;
  }, { timeout: 30000 });
  const capped = await phone.$eval("#packmake", (p) => p.state());
  check(capped.order.length === 3 && capped.skipped.length === 2 &&
        capped.skipped.every((k) => k.reason === "too many") &&
        capped.skipped.map((k) => k.name).join() === "noise.jpg,alpha.png",
        "beyond the session's pictures the files are named and not read: " +
        JSON.stringify(capped.skipped));
  const fits = await phone.$eval("#packmake", (p) => ({
    panel: p.scrollWidth <= p.clientWidth,
    rows: Array.from(p.querySelectorAll("li, .pm-row"), (e) => e.getBoundingClientRect().right)
      .every((r) => r <= window.innerWidth + 0.5) }));
  check(fits.panel && fits.rows, "the panel fits a phone's width: " + JSON.stringify(fits));
  await phone.screenshot({ path: path.join(outDir, "phone-maker.png") });

  // The packer's worker dies (here an error it does not catch; on a phone the browser may end
  // it): the session's pictures are gone and said so, and the next photos start afresh.
  let packerWorker = null;
  for (const w of phone.workers())
    if (await w.evaluate(() => self.name).catch(() => "") === "packer") packerWorker = w;
  check(packerWorker !== null, "the packer's worker runs while a session holds pictures");
  await packerWorker.evaluate(() => { setTimeout(() => { throw new Error("ended by the test"); }); });
  await phone.waitForFunction(() => document.getElementById("packmake").state().order.length === 0,
                              { timeout: 5000 }).catch(() => {});
  const dropped = await phone.$eval("#packmake", (p) => p.state());
  check(dropped.order.length === 0 && /ended by the test/.test(dropped.status) &&
        /choose them again/.test(dropped.status),
        "a dead packer drops the session and says so: " + dropped.status);
  const again = await chooserFrom(phone, () => phone.tap("#packmake .pm-pick"));
  await again.accept([path.join(photosDir, "gradient.jpg")]);
  await phone.waitForFunction(() => {
    const s = document.getElementById("packmake").state();
    return !s.busy && s.order.length > 0;
  }, { timeout: 30000 });
  await phone.tap("#packmake .pm-make");
  await phone.waitForFunction(() => /is made|did not work/.test(
    document.getElementById("packmake").state().status), { timeout: 30000 }).catch(() => {});
  const remade = await phone.$eval("#packmake", (p) => p.state());
  check(remade.order.length === 1 && remade.order[0].name === "gradient.jpg" &&
        /is made/.test(remade.status),
        "after that, photos chosen again make a pack: " + JSON.stringify(remade));
  await context.close();

  // ---- A newer build takes over while a page of this one is open -----------------------------
  // That page starts its maker's worker later, and offline: its files must come from its own
  // build's cache. Once no page of the older build is left, that cache goes.
  const old = await browser.newPage();
  pageErrors(old, "old page");
  await old.goto(url);
  // (It waits behind the box that says the game runs in another tab; the maker is there.)
  await old.waitForFunction(() => window.quadrelloPacker && navigator.serviceWorker.controller,
                            { timeout: 20000 });
  const oldBuild = await old.evaluate(() => quadrelloPage.build);
  const newBuild = "ffff0000ffff0000";
  const newer = fs.mkdtempSync(path.join(outDir, "newer-"));
  fs.cpSync(siteDir, newer, { recursive: true });
  for (const f of ["sw.js", "index.html", "packer-page.js", "packer-worker.js"]) {
    const at = path.join(newer, f);
    fs.writeFileSync(at, fs.readFileSync(at, "latin1").replaceAll(oldBuild, newBuild), "latin1");
  }
  site.dir = newer;
  await old.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  // The newer worker has its cache and has finished taking over.
  await old.waitForFunction(async (n) => {
    const r = await navigator.serviceWorker.getRegistration();
    return (await caches.keys()).includes(n) && !r.installing && !r.waiting &&
      r.active && r.active.state === "activated";
  }, { timeout: 30000, polling: 100 }, "quadrello-" + newBuild);
  const cachesNow = () => old.evaluate(() => caches.keys());
  const afterUpdate = await cachesNow();
  check(afterUpdate.includes("quadrello-" + newBuild) && afterUpdate.includes("quadrello-" + oldBuild),
        "a newer build's worker keeps the cache of a build still open: " + JSON.stringify(afterUpdate));
  site.dir = null;
  await old.setOfflineMode(true);
  const offlineCheck = await old.evaluate(async (b64) => {
    const b = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const timeout = new Promise((_, j) => setTimeout(() => j(new Error("no answer in 20 s")), 20000));
    try { return await Promise.race([quadrelloPacker.check(b), timeout]); }
    catch (e) { return { ok: false, reason: e.message }; }
  }, bundle.toString("base64"));
  check(offlineCheck.ok, "offline, that page's maker still starts: " + JSON.stringify(offlineCheck));
  await old.setOfflineMode(false);
  site.dir = newer;
  await old.close();
  await page.close();
  const fresh = await browser.newPage();
  await fresh.goto(url);
  await untilLoaded(fresh);
  const gone = await fresh.waitForFunction(async (o) => !(await caches.keys()).includes(o),
                                           { timeout: 10000 }, "quadrello-" + oldBuild)
    .then(() => true, () => false);
  check(gone && (await fresh.evaluate(() => quadrelloPage.build)) === newBuild,
        "with no page of the older build left, its cache goes: " +
        JSON.stringify(await fresh.evaluate(() => caches.keys())));
} catch (e) {
  check(false, "the run: " + (e && e.stack || e));
} finally {
  await browser.close();
  await site.stop();
}
console.log(tally.failures ? `${tally.failures} FAILED` : "all passed");
process.exit(tally.failures ? 1 : 0);
