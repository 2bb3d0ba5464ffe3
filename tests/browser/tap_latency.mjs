// How quickly the phone answers a person on the device page: headless chromium opens the
// page of a host program and clicks as a person does (the five tabs, in turn, a few rounds),
// timing each click from the mouse's release to the first new frame the page shows and to
// the screen at rest (no new frame for 400 ms); then it types four characters into the
// search tab's field and times the screen to rest after the last key. Prints each click with
// where its time went (the release's input posted, the first frame answered by the server,
// the frame shown), then the median and the worst over the rounds. A measurement, not a
// test: it fails only when the page does not answer at all.
//
// usage: node tap_latency.mjs HOST_PROGRAM [ROUNDS]   (e.g. build-run/darev 5)
// CHROMIUM names the browser (default /usr/bin/chromium).
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, existsSync, cpSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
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
const worst = values => (values.length ? Math.max(...values) : NaN);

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
  // The app starts as after its first launch (the journeys' seed: the feature guide and the
  // one-time hints already seen), so the clicks reach the tabs and not the guide, whose own
  // animation would otherwise be timed as the answer to each click.
  cpSync(join(dirname(fileURLToPath(import.meta.url)), "..", "..", "journeys", "app", "home"), dataDir,
         { recursive: true });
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

  // The page notes the time of every new frame it shows (its own clock, as a person sees it),
  // and the browser the timing of every request it makes (the input posted, the frames). Each
  // frame tells how many input events the phone had applied when it drew it (X-Input).
  const inputsOfFrame = new Map();
  page.on("response", response => {
    if (!response.url().includes("/frame?")) return;
    const headers = response.headers();
    if (headers["x-frame"]) inputsOfFrame.set(Number(headers["x-frame"]), Number(headers["x-input"]));
  });
  // The page's own requests for frames also note a digest of each frame's picture (to tell a
  // blinking caret from a change).
  await page.evaluate(() => {
    window.frameDigests = {};
    const fetchAsPage = window.fetch.bind(window);
    window.fetch = async (...args) => {
      const reply = await fetchAsPage(...args);
      if (String(args[0]).includes("/frame?") && reply.status === 200) {
        const n = reply.headers.get("X-Frame");
        const digest = await crypto.subtle.digest("SHA-1", await reply.clone().arrayBuffer());
        window.frameDigests[n] = Array.from(new Uint8Array(digest), b => b.toString(16)).join("");
      }
      return reply;
    };
  });
  await page.evaluate(() => {
    window.frameTimes = [];
    performance.setResourceTimingBufferSize(100000);
    const shown = document.getElementById("frameNumber");
    new MutationObserver(() => window.frameTimes.push({ n: Number(shown.textContent), t: performance.now() }))
      .observe(shown, { childList: true, characterData: true, subtree: true });
  });
  // One click: mouse down and up a tenth of a second apart, as a person clicks; timed from the
  // release to the first new frame drawn after the phone applied the release (a frame drawn
  // before it, such as a carousel's step, is no answer to the click) and to the last one
  // before the screen rests (400 ms), with the release's input request and that frame's.
  const click = async (x, y) => {
    const [px, py] = await at(x, y);
    await page.mouse.move(px, py);
    await page.mouse.down();
    await pause(100);
    const released = await page.evaluate(() => {
      window.frameTimes = [];
      performance.clearResourceTimings();
      return performance.now();
    });
    await page.mouse.up();
    await page.waitForFunction(() => window.frameTimes.length > 0, { timeout: 30000 })
      .catch(() => fail("a click changed nothing"));
    await waitForStill();
    const [times, requests] = await page.evaluate(() => [window.frameTimes,
      performance.getEntriesByType("resource").map(e => ({ name: e.name, start: e.startTime,
                                                           answered: e.responseStart, end: e.responseEnd }))]);
    const since = t => Math.round(t - released);
    // No input follows the release until the next click: the most any of these frames saw is
    // the release's number.
    const release = Math.max(...times.map(f => inputsOfFrame.get(f.n) ?? -1));
    const answer = times.find(f => inputsOfFrame.get(f.n) === release) || times[0];
    const input = requests.find(r => r.name.includes("/input") && r.start >= released);
    // The frame shown then came in the last frame request to end before it.
    const frame = requests.filter(r => r.name.includes("/frame?") && r.end > 0 && r.end <= answer.t)
      .sort((a, b) => a.end - b.end).pop();
    return { first: since(answer.t), rest: since(times[times.length - 1].t),
             inputPosted: input ? since(input.end) : NaN, frameAnswered: frame ? since(frame.answered) : NaN,
             frameLoaded: frame ? since(frame.end) : NaN };
  };
  const tabs = [["home", 32], ["feed", 96], ["search", 160], ["cart", 224], ["account", 288]];
  const clicks = [];
  for (let round = 0; round < rounds; ++round) {
    for (const [name, x] of [...tabs.slice(1), tabs[0]]) {
      const c = await click(x, 545);
      clicks.push({ name, ...c });
      console.log(`tap latency: ${name} tab: first frame ${c.first} ms, at rest ${c.rest} ms ` +
                  `(release posted ${c.inputPosted} ms, frame answered ${c.frameAnswered} ms, ` +
                  `received ${c.frameLoaded} ms)`);
    }
  }
  const first = clicks.map(c => c.first), rest = clicks.map(c => c.rest);
  console.log(`tap latency: tab taps: first frame median ${median(first)} ms, worst ${worst(first)} ms; ` +
              `at rest median ${median(rest)} ms, worst ${worst(rest)} ms (${first.length} taps)`);
  for (const [name] of tabs) {
    const mine = clicks.filter(c => c.name === name).map(c => c.first);
    console.log(`tap latency: ${name} tab: first frame median ${median(mine)} ms, worst ${worst(mine)} ms`);
  }

  // Four characters typed into the search field, a key every 120 ms. The field's caret blinks
  // on: the screen is at rest from the frame after which it only alternates between two
  // pictures (or shows nothing new at all for 1.5 s).
  await click(160, 545);
  await click(160, 42);
  await waitForStill();
  const restOf = (frames, digests) => {
    const hash = frames.map(f => digests[f.n] ?? "frame " + f.n);
    let from = frames.length - 1;
    while (from >= 1 && (from + 1 >= frames.length || hash[from + 1] === hash[from - 1])) --from;
    // Alternating from `from` on only when a picture came back at least once.
    return from + 2 < frames.length ? frames[from] : frames[frames.length - 1];
  };
  const firstKeyAt = await page.evaluate(() => { window.frameTimes = []; return performance.now(); });
  let lastKeyAt = firstKeyAt;
  const keys = [..."马克杯子"];
  for (const [i, key] of keys.entries()) {
    if (i === keys.length - 1) lastKeyAt = await page.evaluate(() => performance.now());
    await page.keyboard.type(key);
    if (i < keys.length - 1) await pause(120);
  }
  let settled;
  for (const end = Date.now() + 20000; Date.now() < end;) {
    await pause(50);
    const [frames, digests, now] = await page.evaluate(() => [window.frameTimes, window.frameDigests, performance.now()]);
    if (!frames.length) continue;
    settled = restOf(frames, digests);
    const last = frames[frames.length - 1];
    if (now - last.t >= 1500 || (settled !== last && now - settled.t >= 1500)) break;
  }
  if (!settled) return fail("typing changed nothing");
  console.log(`tap latency: four characters typed into the search field: at rest ${Math.round(settled.t - lastKeyAt)} ms ` +
              `after the last key (${Math.round(settled.t - firstKeyAt)} ms after the first)`);
  await cleanUp();
  process.exit(0);
}
main().catch(error => fail(error.stack || String(error)));
