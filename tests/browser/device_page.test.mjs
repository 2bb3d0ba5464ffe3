// The device page in a real browser: headless chromium opens the page of a host program,
// waits for the first frame, checks that the screen fits the window and follows the zoom,
// that the sandbox's sample shoppers are listed, then plays the steps given, each of which
// must reach the device.
//
// usage: node device_page.test.mjs HOST_PROGRAM [STEP]... [--screenshots DIR]
//   HOST_PROGRAM  a program built on the device host (started with --port 0)
// Steps, played in order (screen pixels are those of the screen image):
//   --click X,Y   a click there; it must change the screen
//   --wheel X,Y   the wheel turned over that point; it must change the screen and scroll
//                 neither the page nor the phone's frame
//   --zoom Z      the zoom control set to Z ("fit", "0.5", "0.75" or "1")
//   --drag X1,Y1,X2,Y2  a mouse drag at a hand's speed (a quarter of a second) from one
//                 point to the other; it must change the screen (a swipe there does)
//   --focus X,Y   a click on a text field: the field's caret must then blink on the screen
//   --text TEXT   typing, then Enter; it must change the screen
// Without steps: one click in the middle of the screen, then typing "你好 ok".
// --screenshots DIR saves the page, at the end, at two window sizes (page-WxH.png).
// CHROMIUM names the browser (default /usr/bin/chromium). Exits 0 when every step passed.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, existsSync, readFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const args = process.argv.slice(2);
const program = args[0];
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
const stepNames = ["--click", "--wheel", "--zoom", "--drag", "--focus", "--text"];
const steps = [];
let screenshots = null;
for (let at = 1; at + 1 < args.length; at += 2) {
  if (args[at] === "--screenshots") screenshots = args[at + 1];
  else if (stepNames.includes(args[at])) steps.push({ kind: args[at].slice(2), value: args[at + 1] });
  else { console.error("browser test: unknown argument " + args[at]); process.exit(2); }
}

let host, browser, dataDir, page;
function fail(message) {
  console.error("browser test: FAILED: " + message);
  // The device page's log says what the phone did last (touches, screens, a refused key).
  const logTail = page ? page.$eval("#log", e => e.innerText).catch(() => "") : Promise.resolve("");
  logTail.then(text => { if (text) console.error("the page's log, last lines:\n" + text.split("\n").slice(-12).join("\n")); })
    .finally(() => cleanUp().finally(() => process.exit(1)));
  return new Promise(() => {});  // the step stops here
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
const timeout = setTimeout(() => fail("the test took more than 240 s"), 240000);
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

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
  page = await browser.newPage();
  // A window lower than the screen's pixels: the screen must be scaled to fit.
  await page.setViewport({ width: 1200, height: 800 });
  await page.goto(pageUrl, { waitUntil: "domcontentloaded" });

  const frameNumber = () => page.$eval("#frameNumber", e => Number(e.textContent));
  const logText = () => page.$eval("#log", e => e.textContent);
  const waitForNewFrame = (before, what) => page.waitForFunction(
    before => Number(document.getElementById("frameNumber").textContent) > before,
    { timeout: 30000 }, before).catch(() => fail(what + " changed nothing on the screen"));
  // The screen at rest: no new frame for 400 ms (a blinking caret draws one every half
  // second), bounded at 10 s so that a screen that never rests still lets the test go on.
  const waitForStill = async () => {
    let last = await frameNumber(), since = Date.now();
    for (const end = Date.now() + 10000; Date.now() < end && Date.now() - since < 400;) {
      await pause(50);
      const now = await frameNumber();
      if (now !== last) { last = now; since = Date.now(); }
    }
  };
  await page.waitForFunction(() => {
    const img = document.getElementById("screen");
    return Number(document.getElementById("frameNumber").textContent) >= 1 && img.naturalWidth > 0;
  }, { timeout: 30000 }).catch(() => fail("no first frame within 30 s"));
  const size = await page.$eval("#screen", e => [e.naturalWidth, e.naturalHeight]);
  console.log("browser test: first frame " + size.join("x"));
  if (size[0] <= 0 || size[1] <= 0) return fail("the first frame is empty");

  // The screen fits the window, the page does not scroll, and the zoom sets the size.
  const layout = () => page.evaluate(() => {
    const box = document.getElementById("screen").getBoundingClientRect();
    return { top: box.top, bottom: box.bottom, right: box.right, width: box.width, height: box.height,
             innerWidth, innerHeight, pageHeight: document.documentElement.scrollHeight,
             pageWidth: document.documentElement.scrollWidth };
  });
  let shown = await layout();
  if (shown.bottom > shown.innerHeight || shown.height < shown.innerHeight * 0.8)
    return fail("the screen does not fit the window's height: " + JSON.stringify(shown));
  if (shown.pageHeight > shown.innerHeight || shown.pageWidth > shown.innerWidth)
    return fail("the page is larger than the window: " + JSON.stringify(shown));
  if (Math.abs(shown.width / shown.height - size[0] / size[1]) > 0.01)
    return fail("the fitted screen is stretched: " + JSON.stringify(shown));
  await page.setViewport({ width: 1400, height: 1000 });
  await page.waitForFunction(before => document.getElementById("screen").getBoundingClientRect().height > before,
    { timeout: 20000 }, shown.height).catch(() => fail("the screen did not grow with the window"));
  await page.setViewport({ width: 1200, height: 800 });
  await page.select("#zoom", "0.5");
  shown = await layout();
  if (Math.abs(shown.width - size[0] / 2) > 1) return fail("zoom 50% shows the screen " + shown.width + " wide");
  await page.select("#zoom", "fit");
  console.log("browser test: the screen fits the window and follows the zoom");

  // The sandbox's sample shoppers, with their passwords.
  const users = JSON.parse(readFileSync(join(dataDir, "sandbox", "gateway", "users.json"), "utf8")).users;
  if (!users.length) return fail("the sandbox has no sample shoppers");
  await page.waitForFunction(users => {
    const shown = document.getElementById("shoppers").textContent;
    return users.every(user => shown.includes(user.nick) && shown.includes(user.password));
  }, { timeout: 20000 }, users).catch(() => fail("the page does not list the sample shoppers"));
  console.log("browser test: the page lists " + users.map(user => user.nick).join(", "));

  // The talk button: held, the phone's microphone hears this browser's microphone or, with
  // none, the sample recording; released, it stops.
  await page.$eval("#talk", button => button.scrollIntoView({ block: "center" }));
  const talk = await (await page.$("#talk")).boundingBox();
  await page.mouse.move(talk.x + talk.width / 2, talk.y + talk.height / 2);
  await page.mouse.down();
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("microphone held ("),
                             { timeout: 20000 }).catch(() => fail("holding the talk button did not reach the phone"));
  await page.mouse.up();
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("microphone released"),
                             { timeout: 20000 }).catch(() => fail("releasing the talk button did not reach the phone"));
  await page.evaluate(() => window.scrollTo(0, 0));
  console.log("browser test: the talk button holds and releases the phone's microphone");

  // The payment app: ticked, it is installed on the phone; unticked, removed. With no order
  // handed to it, its Pay and Cancel stay disabled.
  await page.$eval("#paymentInstalled", box => box.scrollIntoView({ block: "center" }));
  await page.click("#paymentInstalled");
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("payment app installed"),
                             { timeout: 20000 }).catch(() => fail("installing the payment app did not reach the phone"));
  if (!(await page.$eval("#paymentPay", button => button.disabled))) fail("the payment app offers to pay no order");
  await page.click("#paymentInstalled");
  await page.waitForFunction(() => document.getElementById("log").textContent.includes("payment app removed"),
                             { timeout: 20000 }).catch(() => fail("removing the payment app did not reach the phone"));
  await page.evaluate(() => window.scrollTo(0, 0));
  console.log("browser test: the payment app is installed and removed");

  // The log follows its newest line, also when it narrows and its lines wrap under it, unless
  // the person has scrolled it back; scrolled to its end again, it follows again.
  const logState = () => page.$eval("#log", e => ({ top: e.scrollTop, atEnd: e.scrollTop + e.clientHeight >= e.scrollHeight - 4,
                                                     lines: e.childElementCount, scrolls: e.scrollHeight > e.clientHeight }));
  const moreLines = async () => {
    const before = (await logState()).lines;
    await page.click("#paymentInstalled");
    await page.waitForFunction(before => document.getElementById("log").childElementCount > before,
                               { timeout: 20000 }, before).catch(() => fail("the log had no new line"));
    await pause(200);
  };
  await page.setViewport({ width: 800, height: 500 });
  await page.$eval("#paymentInstalled", box => box.scrollIntoView({ block: "center" }));
  for (let i = 0; i < 12 && !(await logState()).scrolls; ++i) await moreLines();
  await moreLines();
  if (!(await logState()).atEnd) return fail("the log does not show its newest line: " + JSON.stringify(await logState()));
  const logBox = await (await page.$("#log")).boundingBox();
  await page.mouse.move(logBox.x + logBox.width / 2, logBox.y + logBox.height / 2);
  await page.mouse.wheel({ deltaY: -200 });
  await pause(300);
  const back = await logState();
  await moreLines();
  if ((await logState()).top !== back.top) return fail("the log scrolled back moved on its own: " + JSON.stringify(await logState()));
  await page.mouse.move(logBox.x + logBox.width / 2, logBox.y + logBox.height / 2);
  await page.mouse.wheel({ deltaY: 100000 });
  await pause(300);
  await moreLines();
  if (!(await logState()).atEnd) return fail("the log scrolled to its end does not follow again");
  if (await page.$eval("#paymentInstalled", box => box.checked)) await moreLines();
  await page.setViewport({ width: 1200, height: 800 });
  await page.evaluate(() => window.scrollTo(0, 0));
  console.log("browser test: the log follows its newest line unless scrolled back");

  if (steps.length === 0) steps.push({ kind: "click", value: size[0] / 2 + "," + size[1] / 2 }, { kind: "text", value: "你好 ok" });
  const where = async value => {
    const [x, y] = value.split(",").map(Number);
    const box = await (await page.$("#screen")).boundingBox();
    return [box.x + x * box.width / size[0], box.y + y * box.height / size[1]];
  };
  // The screen's pixels of the caret's colour, in the frame shown now.
  const caretPixels = () => page.evaluate(() => {
    const img = document.getElementById("screen");
    // Between two frames the picture is being replaced: nothing to count yet.
    if (!img.complete || !img.naturalWidth) return -1;
    const canvas = document.createElement("canvas");
    canvas.width = img.naturalWidth; canvas.height = img.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(img, 0, 0);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4)
      if (data[i] < 40 && data[i + 1] > 100 && data[i + 1] < 150 && data[i + 2] > 220) ++count;
    return count;
  });

  for (const step of steps) {
    const before = await frameNumber();
    if (step.kind === "click") {
      const [x, y] = await where(step.value);
      await page.mouse.click(x, y, { delay: 60 });
      await waitForNewFrame(before, "the click at " + step.value);
      // Let an animation the click started come to rest before the next step.
      await waitForStill();
      console.log("browser test: the click at " + step.value + " changed the screen");
    } else if (step.kind === "wheel") {
      const [x, y] = await where(step.value);
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY: 240 });
      await waitForNewFrame(before, "the wheel at " + step.value);
      const scrolled = await page.evaluate(() =>
        [window.scrollY, document.getElementById("phone").scrollTop, document.getElementById("phone").scrollLeft]);
      if (scrolled.some(offset => offset !== 0)) return fail("the wheel over the screen scrolled the page: " + scrolled);
      await waitForStill();
      console.log("browser test: the wheel at " + step.value + " scrolled the app, not the page");
    } else if (step.kind === "drag") {
      const [x1, y1, x2, y2] = step.value.split(",").map(Number);
      const [fromX, fromY] = await where(x1 + "," + y1), [toX, toY] = await where(x2 + "," + y2);
      await page.mouse.move(fromX, fromY);
      await page.mouse.down();
      // Sixteen moves a frame apart, as a hand's mouse sends them.
      for (let i = 1; i <= 16; ++i) {
        await page.mouse.move(fromX + (toX - fromX) * i / 16, fromY + (toY - fromY) * i / 16);
        await pause(16);
      }
      await page.mouse.up();
      await waitForNewFrame(before, "the drag " + step.value);
      await waitForStill();
      console.log("browser test: the drag " + step.value + " changed the screen");
    } else if (step.kind === "zoom") {
      await page.select("#zoom", step.value);
      await pause(100);
    } else if (step.kind === "focus") {
      const [x, y] = await where(step.value);
      // The caret blinks: its pixels come, go and come back (or go, come and go), within
      // ten seconds (a loaded machine draws few frames). A screen still sliding in changes
      // the count too, but never back to where it was. On a loaded machine that screen may
      // still be arriving when the click lands, so the click is given again (a second click
      // on a field keeps its caret) up to three times.
      const blinked = counts => {
        const last = counts[counts.length - 1];
        for (let i = 0; i + 2 < counts.length; ++i)
          if (Math.abs(counts[i] - last) <= 3 && counts.slice(i + 1, -1).some(c => Math.abs(c - last) >= 20))
            return true;
        return false;
      };
      let counts = [];
      for (let attempt = 0; attempt < 3 && !blinked(counts); ++attempt) {
        await waitForStill();
        await page.mouse.click(x, y, { delay: 60 });
        counts = [];
        for (const end = Date.now() + 10000; Date.now() < end && !blinked(counts);) {
          await pause(100);
          const count = await caretPixels();
          if (count >= 0 && count !== counts[counts.length - 1]) counts.push(count);
        }
      }
      if (!blinked(counts)) return fail("no blinking caret after the click at " + step.value);
      console.log("browser test: the field at " + step.value + " shows a blinking caret");
    } else if (step.kind === "text") {
      await page.keyboard.type(step.value, { delay: 20 });
      await page.keyboard.press("Enter");
      await waitForNewFrame(before, "the typing");
      if ((await logText()).includes("no text field has the keyboard")) return fail("the typing found no text field");
      console.log("browser test: the typing showed on the screen");
    }
  }
  console.log((await logText()).split("\n").slice(-3).join("\n"));

  if (screenshots) {
    mkdirSync(screenshots, { recursive: true });
    for (const [width, height] of [[1280, 720], [1920, 1080]]) {
      await page.setViewport({ width, height });
      await pause(500);
      await page.screenshot({ path: join(screenshots, "page-" + width + "x" + height + ".png") });
    }
    console.log("browser test: screenshots in " + screenshots);
  }

  clearTimeout(timeout);
  await cleanUp();
  console.log("browser test: passed");
  process.exit(0);
}

main().catch(e => fail(e.stack || String(e)));
