// The device page in a real browser: headless chromium opens the page of a host program,
// waits for the first frame, clicks the screen and types, and sees each reach the device.
//
// usage: node device_page.test.mjs HOST_PROGRAM [--click X,Y]... [--text TEXT]
//   HOST_PROGRAM  a program built on the device host (started with --port 0)
//   --click X,Y   where to click, in screen pixels, in order (default: the middle of the
//                 screen); each click must change the screen
//   --focus X,Y   a click after those that need not change the screen (a text field taking
//                 the keyboard)
//   --text TEXT   what to type after the clicks (default: "你好 ok"); it must change the screen
// CHROMIUM names the browser (default /usr/bin/chromium). Exits 0 when every step passed.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const args = process.argv.slice(2);
const program = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const typed = option("--text", "你好 ok");
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

let host, browser, dataDir;
function fail(message) {
  console.error("browser test: FAILED: " + message);
  cleanUp().finally(() => process.exit(1));
}
async function cleanUp() {
  if (browser) await browser.close().catch(() => {});
  if (host && host.exitCode === null && host.signalCode === null) {
    // The host still writes its data as it stops: wait for it (a few seconds at most)
    // before the folder goes.
    const exited = new Promise(resolve => host.once("exit", resolve));
    host.kill("SIGTERM");
    await Promise.race([exited, new Promise(resolve => setTimeout(resolve, 5000))]);
  }
  if (dataDir) rmSync(dataDir, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
}
const timeout = setTimeout(() => fail("the test took more than 60 s"), 60000);

async function main() {
  if (!program || !existsSync(program)) return fail("no host program given (or it is not built): " + program);
  let puppeteer;
  try {
    puppeteer = require("puppeteer-core");
  } catch (e) {
    return fail("puppeteer-core is not installed: run npm ci in tests/browser (tools/setup does)");
  }
  if (!existsSync(chromiumPath)) return fail("no browser at " + chromiumPath + " (tools/setup installs chromium)");

  // The host, on a free port, with a data folder of its own.
  dataDir = mkdtempSync(join(tmpdir(), "darev-browser-"));
  host = spawn(program, ["--port", "0", "--data", dataDir], { stdio: ["ignore", "pipe", "inherit"] });
  const pageUrl = await new Promise((resolve, reject) => {
    let out = "";
    host.stdout.on("data", chunk => {
      out += chunk;
      const found = out.match(/^device page: (http:\/\/127\.0\.0\.1:\d+\/)$/m);
      if (found) resolve(found[1]);
    });
    host.on("exit", code => reject(new Error("the host program ended (" + code + ") before serving the page")));
  });

  try {
    browser = await puppeteer.launch({
      executablePath: chromiumPath,
      headless: true,
      args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
    });
  } catch (e) {
    return fail("the browser cannot start: " + e.message);
  }
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1300 });
  await page.goto(pageUrl, { waitUntil: "domcontentloaded" });

  const frameNumber = () => page.$eval("#frameNumber", e => Number(e.textContent));
  const logText = () => page.$eval("#log", e => e.textContent);
  await page.waitForFunction(() => {
    const img = document.getElementById("screen");
    return Number(document.getElementById("frameNumber").textContent) >= 1 && img.naturalWidth > 0;
  }, { timeout: 15000 }).catch(() => fail("no first frame within 15 s"));
  const size = await page.$eval("#screen", e => [e.naturalWidth, e.naturalHeight]);
  console.log("browser test: first frame " + size.join("x"));
  if (size[0] <= 0 || size[1] <= 0) return fail("the first frame is empty");

  // Clicks on the screen: each changes the frame.
  const clicks = args.flatMap((arg, at) => (arg === "--click" && at + 1 < args.length ? [args[at + 1]] : []));
  if (clicks.length === 0) clicks.push(size[0] / 2 + "," + size[1] / 2);
  const box = await (await page.$("#screen")).boundingBox();
  for (const click of clicks) {
    const [cx, cy] = click.split(",").map(Number);
    const framesBefore = await frameNumber();
    await page.mouse.click(box.x + cx * box.width / size[0], box.y + cy * box.height / size[1], { delay: 60 });
    await page.waitForFunction(
      before => Number(document.getElementById("frameNumber").textContent) > before,
      { timeout: 10000 }, framesBefore).catch(() => fail("the click at " + click + " changed nothing on the screen"));
    // Let an animation the click started come to rest before the next step.
    await new Promise(resolve => setTimeout(resolve, 700));
    console.log("browser test: the click at " + click + " changed the screen");
  }

  const focus = option("--focus", null);
  if (focus) {
    const [fx, fy] = focus.split(",").map(Number);
    await page.mouse.click(box.x + fx * box.width / size[0], box.y + fy * box.height / size[1], { delay: 60 });
    await new Promise(resolve => setTimeout(resolve, 300));
  }

  // Typing: the text shows on the screen.
  const framesBeforeTyping = await frameNumber();
  await page.keyboard.type(typed, { delay: 20 });
  await page.keyboard.press("Enter");
  await page.waitForFunction(
    before => Number(document.getElementById("frameNumber").textContent) > before,
    { timeout: 10000 }, framesBeforeTyping).catch(() => fail("the typing changed nothing on the screen"));
  const log = await logText();
  if (log.includes("no text field has the keyboard")) return fail("the typing found no text field");
  console.log("browser test: the typing showed on the screen");
  console.log((await logText()).split("\n").slice(-3).join("\n"));

  clearTimeout(timeout);
  await cleanUp();
  console.log("browser test: passed");
  process.exit(0);
}

main().catch(e => fail(e.stack || String(e)));
