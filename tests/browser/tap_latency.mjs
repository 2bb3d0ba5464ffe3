// How quickly the phone answers a person on the device page: headless chromium opens the
// page of a host program and clicks as a person does (the five tabs, in turn, a few rounds),
// timing each click from the mouse's release to the first new frame the page shows and to
// the screen at rest (no new frame for 400 ms); then it types four characters into the
// search tab's field and times the screen to rest. Prints the medians. A measurement, not a
// test: it fails only when the page does not answer at all.
//
// usage: node tap_latency.mjs HOST_PROGRAM [ROUNDS]   (e.g. build-run/darev 5)
// CHROMIUM names the browser (default /usr/bin/chromium).
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const program = process.argv[2];
const rounds = Number(process.argv[3] || 5);
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));
const median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

let host, browser, dataDir;
async function cleanUp() {
  if (browser) await browser.close().catch(() => {});
  if (host && host.exitCode === null && host.signalCode === null) {
    const exited = new Promise(resolve => host.once("exit", resolve));
    host.kill("SIGTERM");
    await Promise.race([exited, pause(5000)]);
  }
  if (dataDir) rmSync(dataDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
}
async function fail(message) {
  console.error("tap latency: FAILED: " + message);
  await cleanUp();
  process.exit(1);
}

async function main() {
  if (!program || !existsSync(program)) return fail("no host program given (or it is not built): " + program);
  const puppeteer = require("puppeteer-core");
  dataDir = mkdtempSync(join(tmpdir(), "darev-latency-"));
  host = spawn(program, ["--port", "0", "--data", dataDir], { stdio: ["ignore", "pipe", "inherit"] });
  const pageUrl = await new Promise((resolve, reject) => {
    let out = "";
    host.stdout.on("data", chunk => {
      out += chunk;
      const found = out.match(/^device page: (http:\/\/127\.0\.0\.1:\d+\/)$/m);
      if (found) resolve(found[1]);
    });
    host.on("exit", code => reject(new Error("the host program ended (" + code + ")")));
  });
  browser = await puppeteer.launch({ executablePath: chromiumPath, headless: true,
                                     args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"] });
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 1300 });
  await page.goto(pageUrl, { waitUntil: "domcontentloaded" });
  await page.select("#zoom", "0.5");

  const frameNumber = () => page.$eval("#frameNumber", e => Number(e.textContent));
  const waitForStill = async () => {
    let last = await frameNumber(), since = Date.now();
    for (const end = Date.now() + 60000; Date.now() < end && Date.now() - since < 400;) {
      await pause(10);
      const now = await frameNumber();
      if (now !== last) { last = now; since = Date.now(); }
    }
    return since;
  };
  await page.waitForFunction(() => Number(document.getElementById("frameNumber").textContent) >= 1,
                             { timeout: 60000 }).catch(() => fail("no first frame within 60 s"));
  const size = await page.$eval("#screen", e => [e.naturalWidth, e.naturalHeight]);
  // Points of the 320 x 568 screen to the page's pixels.
  const at = async (x, y) => {
    const box = await (await page.$("#screen")).boundingBox();
    return [box.x + x * 2 * box.width / size[0], box.y + y * 2 * box.height / size[1]];
  };
  await pause(3000);
  await waitForStill();

  // The page notes the time of every new frame it shows (its own clock, as a person sees it).
  await page.evaluate(() => {
    window.frameTimes = [];
    new MutationObserver(() => window.frameTimes.push(performance.now()))
      .observe(document.getElementById("frameNumber"), { childList: true, characterData: true, subtree: true });
  });
  // One click: mouse down and up a tenth of a second apart, as a person clicks; timed from the
  // release to the first new frame and to the last one before the screen rests (400 ms).
  const click = async (x, y) => {
    const [px, py] = await at(x, y);
    await page.mouse.move(px, py);
    await page.mouse.down();
    await pause(100);
    const released = await page.evaluate(() => { window.frameTimes = []; return performance.now(); });
    await page.mouse.up();
    await page.waitForFunction(() => window.frameTimes.length > 0, { timeout: 30000 })
      .catch(() => fail("a click changed nothing"));
    await waitForStill();
    const times = await page.evaluate(() => window.frameTimes);
    return [Math.round(times[0] - released), Math.round(times[times.length - 1] - released)];
  };
  const tabs = [["home", 32], ["feed", 96], ["search", 160], ["cart", 224], ["account", 288]];
  const first = [], rest = [];
  for (let round = 0; round < rounds; ++round) {
    for (const [name, x] of [...tabs.slice(1), tabs[0]]) {
      const [f, s] = await click(x, 545);
      first.push(f);
      rest.push(s);
      console.log(`tap latency: ${name} tab: first frame ${f} ms, at rest ${s} ms`);
    }
  }
  console.log(`tap latency: tab taps: first frame median ${median(first)} ms, at rest median ${median(rest)} ms ` +
              `(${first.length} taps)`);

  // Four characters typed into the search field.
  await click(160, 545);
  await click(160, 42);
  await waitForStill();
  const typed = Date.now();
  await page.keyboard.type("马克杯子", { delay: 120 });
  const settled = (await waitForStill()) - typed;
  console.log(`tap latency: four characters typed into the search field: at rest ${settled} ms after the first key`);
  await cleanUp();
  process.exit(0);
}
main().catch(error => fail(error.stack || String(error)));
