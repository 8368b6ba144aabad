// What the browser tests and the pack benchmark share: the tally of checks, a static server of
// the built site that a test can stop, start again or point at another build, Debian's chromium
// on a private profile, and the game's screen coordinates through the page's letterbox.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Asks CONDITION (async) every 100 ms until it holds or TIMEOUT ms have passed; the last answer.
// A check on a machine shared with other work waits for its state this way.
export async function until(condition, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const answer = await condition();
    if (answer || Date.now() >= end) return answer;
    await sleep(100);
  }
}

// ---- Other work on the machine, stopped while a check of timing runs ---------------------------
// QUADRELLO_PAUSE_PID names a process (test.sh's builds) whose descendants may share the machine
// with this test: between the checks of timing they run, during one they are stopped (SIGSTOP:
// a compiler stopped uses no CPU and loses nothing). Without it nothing is stopped.
const pauseRoot = Number(process.env.QUADRELLO_PAUSE_PID || 0);
function descendants(root) {
  const children = new Map();
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    let stat = "";
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8"); } catch (e) { continue; }
    const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(pid));
  }
  const all = [];
  for (let todo = [root]; todo.length;) {
    const pid = todo.pop();
    all.push(pid);
    todo.push(...(children.get(pid) || []));
  }
  return all;
}
function signalOthers(signal) {
  for (const pid of descendants(pauseRoot)) {
    try { process.kill(pid, signal); } catch (e) { /* ended meanwhile */ }
  }
}
let othersHeld = false;
export async function holdOthers() {
  if (!pauseRoot || othersHeld) return;
  othersHeld = true;
  // Twice: a child started between the first look and its parent's stop is caught the second.
  signalOthers("SIGSTOP");
  signalOthers("SIGSTOP");
  await sleep(100);
}
export function releaseOthers() {
  if (!pauseRoot || !othersHeld) return;
  othersHeld = false;
  signalOthers("SIGCONT");
}
// Whatever ends this test, the others go on.
process.on("exit", () => { if (othersHeld) signalOthers("SIGCONT"); });

// Every check prints one line; a run fails if any check (or an error in a page) failed.
export const tally = { failures: 0 };
export function check(ok, what) {
  console.log((ok ? "ok    " : "FAIL  ") + what);
  if (!ok) ++tally.failures;
  return ok;
}
export function pageErrors(p, who = "page") {
  p.on("pageerror", (e) => { console.log(`${who} error: ${e.message}`); ++tally.failures; });
}

// ---- The site -----------------------------------------------------------------------------
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };
// site.dir may be changed to serve another build, or set to null to answer nothing but 404;
// site.rebuild = [from, to] serves the page and its worker with one string replaced (another
// build of the same files); stop() takes the server away, start() brings it back on its port.
export async function serveSite(dir) {
  const site = { dir, rebuild: null, requests: 0, port: 0, url: "", server: null };
  const answer = (req, res) => {
    ++site.requests;
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "");
    const root = site.dir;
    const file = root && path.join(root, name === "" ? "index.html" : name);
    if (!root || !file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end();
    }
    res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                         "Cache-Control": "no-cache" });
    let body = fs.readFileSync(file);
    if (site.rebuild && /(^|\/)(index\.html|sw\.js)$/.test(file))
      body = body.toString("utf8").replaceAll(site.rebuild[0], site.rebuild[1]);
    res.end(body);
  };
  site.start = async () => {
    site.server = http.createServer(answer);
    await new Promise((resolve) => site.server.listen(site.port, "127.0.0.1", resolve));
    site.port = site.server.address().port;
    site.url = `http://127.0.0.1:${site.port}/`;
  };
  site.stop = async () => {
    const closed = new Promise((resolve) => site.server.close(resolve));
    site.server.closeAllConnections();
    await closed;
  };
  await site.start();
  return site;
}

// ---- The browser --------------------------------------------------------------------------
// Headless, on a profile of its own in PROFILE_PARENT (its processes are found by that folder),
// with nothing of its own on the network, and sound only after a gesture, as a player's browser.
export async function launchChromium(profileParent, { lang = null, viewport = { width: 960, height: 760 } } = {}) {
  const profile = fs.mkdtempSync(path.join(profileParent, "profile-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=user-gesture-required", `--user-data-dir=${profile}`];
  if (lang) args.push(`--lang=${lang}`);
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true,
                                           args, defaultViewport: viewport });
  return { browser, profile };
}
// The language a page's scripts see (navigator.language) and its requests ask for.
export async function speaks(browser, p, locale) {
  const cdp = await p.createCDPSession();
  await cdp.send("Emulation.setUserAgentOverride", { userAgent: await browser.userAgent(),
                                                     acceptLanguage: locale });
  return cdp;
}
export async function untilLoaded(p, timeout = 20000) {
  await p.waitForFunction(() => window.quadrelloPage && quadrelloPage.loadedMs > 0 &&
                                window.Module && Module.calledRun, { timeout });
}

// The file chooser that PRESS opens. Chromium now and then lets one go by unseen by the test
// that waits for it (about one run in ten, with the page's click on the picker made and taken):
// a second press opens it again. What the press must do is checked by its first try's effects,
// not by this.
export async function chooserFrom(p, press) {
  for (let tries = 1; ; tries++) {
    try {
      const [c] = await Promise.all([p.waitForFileChooser({ timeout: 5000 }), press()]);
      return c;
    } catch (e) {
      if (tries === 3) throw e;
      console.log("      (the file chooser did not come; pressed again)");
    }
  }
}

// ---- The game's screen in the page ----------------------------------------------------------
export async function canvasRect(p) {
  return p.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
}
// The middle of driver position 2x + 1, y: the game's mouse_x is the driver's x / 2.
export async function toPage(p, x, y) {
  const r = await canvasRect(p);
  return [r.left + (2 * x + 1.5) * r.width / 640, r.top + (y + 0.5) * r.height / 200];
}
export async function move(p, x, y) {
  const [px, py] = await toPage(p, x, y);
  await p.mouse.move(px, py);
}
// A press held for a quarter second, as the robot's tests do.
export async function press(p, x, y, button = "left") {
  await move(p, x, y);
  await sleep(50);
  await p.mouse.down({ button });
  await sleep(250);
  await p.mouse.up({ button });
  await sleep(50);
}
