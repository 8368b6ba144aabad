// Benchmark, not a test: what the still menu with music costs in Chromium, for one build or
// several side by side. Each build gets a browser of its own, all taken to the menu at once;
// then windows of the given length are measured in turn, build after build, round after round,
// so that the machine's load falls on all of them alike. A window's figures: the page's work
// (page.metrics() TaskDuration over the wall time), the CPU of the browser's renderer
// processes from /proc (by thread: "chromium" is a headless renderer's main thread), the page's
// timer wakes a second and the sound's underruns.
//   node bench_still.mjs ROUNDS WINDOW_MS LABEL=SITE_DIR...     (tests/web/bench_still.sh)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchChromium, serveSite, sleep } from "./harness.mjs";

const [rounds, windowMs, ...builds] = process.argv.slice(2);

// CPU ticks (1/100 s) of this browser's renderer processes, in all and by thread name.
function rendererTicks(profile) {
  const ticks = { all: 0, threads: {} };
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    let cmd = "", tids = [];
    try {
      cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!cmd.includes(profile) || !cmd.includes("--type=renderer")) continue;
      tids = fs.readdirSync(`/proc/${pid}/task`);
    } catch (e) { continue; }
    for (const tid of tids) {
      let stat = "";
      try { stat = fs.readFileSync(`/proc/${pid}/task/${tid}/stat`, "utf8"); } catch (e) { continue; }
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const t = Number(fields[11]) + Number(fields[12]); // utime + stime
      ticks.all += t;
      ticks.threads[name] = (ticks.threads[name] || 0) + t;
    }
  }
  return ticks;
}

async function open(label, siteDir) {
  const server = await serveSite(path.resolve(siteDir));
  const { browser, profile } = await launchChromium(os.tmpdir());
  const page = await browser.newPage();
  // The page's timer wakes, counted before any of its own scripts runs.
  await page.evaluateOnNewDocument(() => {
    window.benchWakes = 0;
    const setTimeoutOfPage = window.setTimeout;
    window.setTimeout = (f, ...rest) =>
      setTimeoutOfPage(() => { ++window.benchWakes; f(); }, ...rest);
  });
  page.on("pageerror", (e) => console.log(`${label}: page error: ${e.message}`));
  await page.goto(server.url);
  return { label, server, profile, browser, page, windows: [] };
}

// To the menu as a new player: the intro's click at KLICK (the page's first gesture, which
// starts the sound), a name, Enter, and the pointer at rest on the menu.
async function toMenu({ page }) {
  const at = async (x, y) => {
    const r = await page.evaluate(() => {
      const b = document.getElementById("canvas").getBoundingClientRect();
      return [b.left, b.top, b.width, b.height];
    });
    return [r[0] + (2 * x + 1.5) * r[2] / 640, r[1] + (y + 0.5) * r[3] / 200];
  };
  await page.waitForFunction(() => window.quadrelloPage && quadrelloPage.loadedMs > 0,
                             { timeout: 20000 });
  await sleep(14500);
  await page.mouse.move(...(await at(160, 100)));
  await page.mouse.down();
  await sleep(250);
  await page.mouse.up();
  await sleep(1500);
  await page.keyboard.type("x");
  await page.keyboard.press("Enter");
  await sleep(10000);
  await page.mouse.move(...(await at(300, 60)));
  await sleep(3000);
}

async function measure(b) {
  const state = () => b.page.evaluate(() => [window.benchWakes, quadrelloPage.audioStats()]);
  const m0 = await b.page.metrics(), t0 = rendererTicks(b.profile), [w0, a0] = await state();
  const start = Date.now();
  await sleep(Number(windowMs));
  const m1 = await b.page.metrics(), t1 = rendererTicks(b.profile), [w1, a1] = await state();
  const wall = (Date.now() - start) / 1000;
  const threads = {};
  for (const [name, t] of Object.entries(t1.threads)) {
    const share = (t - (t0.threads[name] || 0)) / wall;
    if (share > 0) threads[name] = Number(share.toFixed(1));
  }
  return { page: 100 * (m1.TaskDuration - m0.TaskDuration) / wall,
           renderer: (t1.all - t0.all) / wall, wakes: (w1 - w0) / wall,
           underruns: a1.underruns - a0.underruns, running: a1.running, threads };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const opened = await Promise.all(builds.map((labelled) => open(...labelled.split("="))));
await Promise.all(opened.map(toMenu));
for (let r = 0; r < Number(rounds); ++r) {
  for (const b of opened) {
    const w = await measure(b);
    b.windows.push(w);
    console.log(`${new Date().toISOString().slice(11, 19)} ${b.label}: page ${w.page.toFixed(2)} %,` +
                ` renderer ${w.renderer.toFixed(1)} % ${JSON.stringify(w.threads)},` +
                ` ${w.wakes.toFixed(1)} wakes/s, ${w.underruns} underruns` +
                (w.running ? "" : ", NO SOUND") +
                `, load ${fs.readFileSync("/proc/loadavg", "utf8").split(" ")[0]}`);
  }
}
for (const b of opened) {
  const a = await b.page.evaluate(() => quadrelloPage.audioStats());
  console.log(`${b.label}: audio at ${a.sampleRate} Hz, base latency ${a.baseLatencyMs.toFixed(1)} ms,` +
              ` output latency ${a.outputLatencyMs.toFixed(1)} ms, clock step ${a.clockStepFrames}` +
              ` frames, lead ${a.leadMinMs.toFixed(0)} to ${a.leadMaxMs.toFixed(0)} ms`);
}
for (const b of opened) {
  const page = b.windows.map((w) => w.page), renderer = b.windows.map((w) => w.renderer);
  console.log(`${b.label}: page ${Math.min(...page).toFixed(1)} to ${Math.max(...page).toFixed(1)} %` +
              ` (median ${median(page).toFixed(1)}), renderer ${Math.min(...renderer).toFixed(1)}` +
              ` to ${Math.max(...renderer).toFixed(1)} % (median ${median(renderer).toFixed(1)}),` +
              ` ${median(b.windows.map((w) => w.wakes)).toFixed(1)} wakes/s,` +
              ` ${b.windows.reduce((n, w) => n + w.underruns, 0)} underruns`);
  await b.browser.close();
  await b.server.stop();
  fs.rmSync(b.profile, { recursive: true, force: true });
}
