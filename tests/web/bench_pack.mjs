// Benchmark, not a test: forty photos packed in the page as a player packs them (the panel's
// picker, then "make"), timed from the files handed over to the pack file offered, with the
// tab's memory sampled from /proc every 50 ms (the resident memory of the browser's renderer
// processes, where the page, its worker and the image decoders run).
//   node bench_pack.mjs SITE_DIR PHOTOS_DIR      (tests/web/bench_pack.sh makes the photos)
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launchChromium, serveSite, untilLoaded } from "./harness.mjs";

const [siteDir, photosDir] = process.argv.slice(2);
const site = await serveSite(siteDir);
const { browser, profile } = await launchChromium(os.tmpdir());
const page = await browser.newPage();
// The maker's panel: from the bar's button, or where the page keeps a list of packs, as that
// list's button does it.
async function openMaker(p) {
  if (await p.$eval("#packmake-open", (b) => !b.hidden)) await p.click("#packmake-open");
  else await p.evaluate(() => quadrelloPacker.openMaker());
}

// The renderer processes of this browser (its profile folder is in their command line).
function rendererKb() {
  let rss = 0, pss = 0, most = 0;
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!cmd.includes("--type=renderer") || !cmd.includes(profile)) continue;
      const r = Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
      const p = Number(/Pss:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))[1]);
      rss += r;
      pss += p;
      most = Math.max(most, r);
    } catch (e) { /* gone */ }
  }
  return { rss, pss, most };
}

await page.goto(site.url);
await untilLoaded(page, 30000);
await openMaker(page);
const files = fs.readdirSync(photosDir).filter((f) => /\.jpe?g$/i.test(f)).sort()
  .map((f) => path.join(photosDir, f));
const before = rendererKb();
const peak = { ...before };
const sampler = setInterval(() => {
  const now = rendererKb();
  for (const k of Object.keys(peak)) peak[k] = Math.max(peak[k], now[k]);
}, 50);
const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#packmake .pm-pick")]);
const t0 = Date.now();
await chooser.accept(files);
await page.waitForFunction((n) => {
  const s = document.getElementById("packmake").state();
  return !s.busy && s.order.length + s.skipped.length === n;
}, { timeout: 300000, polling: 50 }, files.length);
const read = Date.now() - t0;
await page.click("#packmake .pm-make");
await page.waitForFunction(() => !document.querySelector("#packmake .pm-download").hidden,
                           { timeout: 300000, polling: 50 });
const total = Date.now() - t0;
clearInterval(sampler);
const state = await page.$eval("#packmake", (p) => p.state());
console.log(`${files.length} photos: read, resampled, quantised and measured in ${read} ms; ` +
            `pack file ready after ${total} ms (${state.order.length} pictures, ` +
            `${state.skipped.length} skipped)`);
console.log(`renderer memory before: RSS ${before.rss} KB (PSS ${before.pss} KB); peak: RSS ` +
            `${peak.rss} KB, PSS ${peak.pss} KB, largest single renderer ${peak.most} KB`);
await browser.close();
await site.stop();
fs.rmSync(profile, { recursive: true, force: true });
