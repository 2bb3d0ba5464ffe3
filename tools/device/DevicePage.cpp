// The device page: one HTML file with a little script, built into the program.
#include "device/PageServer.h"

namespace device {

const char* PageServer::pageHtml() {
    return R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>darev device</title>
<style>
  /* The page fits the window and never scrolls: the phone, the controls and the log each
     scroll on their own when they must. */
  html, body { height: 100%; margin: 0; overflow: hidden; }
  body { font: 13px sans-serif; display: flex; gap: 16px; background: #eee; padding: 12px;
         box-sizing: border-box; }
  #phone { background: #222; padding: 12px; border-radius: 18px; align-self: flex-start;
           flex: none; max-height: 100%; max-width: calc(100vw - 506px); box-sizing: border-box;
           overflow: auto;
           overscroll-behavior: contain; }
  #screen { display: block; background: #000; cursor: pointer; outline: none; }
  #controls { display: flex; flex-direction: column; gap: 8px; width: 250px; flex: none;
              max-height: 100%; overflow-y: auto; }
  #controls fieldset { border: 1px solid #bbb; padding: 6px; }
  #controls input[type=text], #controls textarea { width: 100%; box-sizing: border-box; }
  #accounts table { border-collapse: collapse; width: 100%; }
  #accounts td { padding: 1px 4px 1px 0; vertical-align: top; }
  #accounts .secret { font-family: monospace; user-select: all; }
  #accounts .note { color: #666; font-size: 11px; }
  #log { flex: 1; height: 100%; box-sizing: border-box; overflow: auto; background: #fff;
         border: 1px solid #bbb; font: 12px monospace; white-space: pre-wrap; padding: 4px;
         min-width: 200px; }
  #log .screen { color: #06c; } #log .request { color: #080; } #log .device { color: #a50; }
  #log .opened a, #opened a { color: #80c; word-break: break-all; }
  #ime { position: absolute; left: -1000px; width: 10px; }
</style>
</head>
<body>
<div id="phone"><img id="screen" alt="screen" tabindex="0" draggable="false"></div>
<textarea id="ime" aria-label="keyboard"></textarea>
<div id="controls">
  <div>frame <span id="frameNumber">0</span> <span id="status"></span></div>
  <label>Zoom <select id="zoom">
    <option value="fit">Fit the window</option><option value="0.5">50% (a point a pixel)</option>
    <option value="0.75">75%</option><option value="1">100% (the screen's pixels)</option>
  </select></label>
  <fieldset id="accounts"><legend>Sample shoppers</legend>
    <table id="shoppers"></table>
    <div id="microblog"></div></fieldset>
  <button id="home">Home</button>
  <fieldset><legend>Open URL</legend>
    <input type="text" id="url" value="darev://"><button id="openUrl">Open</button></fieldset>
  <fieldset><legend>Opened by the app</legend>
    <div id="opened">(nothing yet)</div>
    <div style="color: #666; font-size: 11px">Addresses the app hands to the phone's browser; open them in yours.</div></fieldset>
  <fieldset><legend>Notifications</legend>
    <div id="banners">(none)</div>
    <div style="color: #666; font-size: 11px">Banners of the app's reminders that fired, and of pushes that came, while it was away; a tap opens the app with one.</div></fieldset>
  <fieldset><legend>Push</legend>
    <textarea id="push" rows="3">{"aps":{"alert":"Hello"}}</textarea>
    <label><input type="checkbox" id="pushBackground"> in the background</label>
    <button id="sendPush">Push</button></fieldset>
  <fieldset><legend>Network</legend>
    <button data-network="wifi">Wi-Fi</button><button data-network="cellular">Cellular</button><button data-network="offline">Offline</button></fieldset>
  <fieldset><legend>Location</legend>
    <button data-location="off">Off</button><button data-location="denied">Denied</button><br>
    <select id="place"><option>西湖文化广场</option><option>文一西路科技园</option><option>人民广场</option>
      <option>天安门广场</option><option>天河城</option><option>华强北</option></select>
    <button id="goPlace">Go</button><br>
    <input type="text" id="point" placeholder="latitude,longitude"><button id="goPoint">Go</button></fieldset>
  <fieldset><legend>Camera</legend>
    <select id="cameraPicture"></select><button id="cameraShow">Show</button><button id="cameraNone">None</button><br>
    <input type="file" id="cameraUpload" accept="image/*"><br>
    <label>move <input type="range" id="cameraX" min="-240" max="240" value="0"></label>
    <input type="range" id="cameraY" min="-320" max="320" value="0"><br>
    <label>size <input type="range" id="cameraScale" min="10" max="200" value="60"></label>
    <label>turn <input type="range" id="cameraAngle" min="-180" max="180" value="0"></label>
    <label>tilt <input type="range" id="cameraTilt" min="0" max="50" value="0"></label><br>
    <label>sensor noise <select id="cameraNoise"><option value="off">off</option>
      <option value="on" selected>±4</option><option value="strong">±6</option>
      <option value="heavy">±12</option></select></label>
    <label><input type="checkbox" id="cameraDim"> dim room</label><br>
    <button data-motion="still">Still</button><button data-motion="shaking">Shaking</button><button data-motion="shake">Shake</button></fieldset>
  <fieldset><legend>Payment app</legend>
    <label><input type="checkbox" id="paymentInstalled"> installed on the phone</label>
    <div id="paymentOrder" style="font-size: 11px; word-break: break-all; white-space: pre-line">(no order to pay)</div>
    <button id="paymentPay" disabled>Pay</button><button id="paymentCancel" disabled>Cancel</button>
    <div style="color: #666; font-size: 11px">The payment service's app: its pay page for the order the app handed it; paying or cancelling returns to the app.</div></fieldset>
  <fieldset><legend>Address book</legend>
    <pre id="contactsList" style="font-size: 11px; margin: 2px 0">(none)</pre>
    <input type="text" id="contactFirst" placeholder="first name" size="8"><input type="text" id="contactLast" placeholder="last name" size="8"><br>
    <input type="text" id="contactPhone" placeholder="mobile number" size="14"><input type="text" id="contactEmail" placeholder="e-mail" size="12"><button id="contactAdd">Add</button><br>
    <input type="number" id="contactId" placeholder="id" style="width: 4em"><button id="contactRemove">Remove</button><button id="contactSamples">Samples</button>
    <label><input type="checkbox" id="contactsAllowed" checked> the app may read it</label></fieldset>
  <fieldset><legend>Microphone and speaker</legend>
    <button id="talk">Hold to talk</button> <span id="talkState"></span><br>
    <label><input type="checkbox" id="speakerOn" checked> play what the phone plays</label></fieldset>
  <button id="memory">Memory warning</button>
  <button id="restart">Restart</button>
</div>
<div id="log"></div>
<script>
"use strict";
const screen = document.getElementById("screen");
const ime = document.getElementById("ime");
let queue = [], sending = false;
// The launch's token: the device takes input only from its own page.
const inputToken = "{{INPUT_TOKEN}}";

function send(event) {
  queue.push(event);
  if (!sending) flush();
}
async function flush() {
  sending = true;
  while (queue.length) {
    const batch = queue; queue = [];
    try {
      const reply = await fetch("/input", {method: "POST", body: JSON.stringify(batch),
          headers: {"Content-Type": "application/json", "X-Device-Token": inputToken}});
      // A newer launch of the program took another token: the page reloads to take it.
      if (reply.status === 403) { location.reload(); return; }
    } catch (e) { document.getElementById("status").textContent = "(input lost)"; }
  }
  sending = false;
}

// The pixel size of the frame shown. The image's own natural size reads 0 while its next frame
// is loading, so a touch then would land at the screen's corner: the size is kept from the last
// frame that loaded.
const shownSize = {width: 0, height: 0};
// The screen's pixels per pixel of the page, as it is shown now.
function ratio() {
  const box = screen.getBoundingClientRect();
  return {x: shownSize.width / box.width, y: shownSize.height / box.height};
}
function pixel(e) {
  const box = screen.getBoundingClientRect(), r = ratio();
  return {x: (e.clientX - box.left) * r.x, y: (e.clientY - box.top) * r.y};
}
// Touches carry the time the mouse made them, so the phone sees the drag's real speed.
function touch(type, e) { return Object.assign({type, t: e.timeStamp}, pixel(e)); }
let pressed = false;
screen.addEventListener("mousedown", e => {
  if (e.button !== 0 || !shownSize.width) return;
  e.preventDefault(); pressed = true; ime.focus();
  send(touch("down", e));
});
window.addEventListener("mousemove", e => { if (pressed) send(touch("move", e)); });
window.addEventListener("mouseup", e => {
  if (!pressed) return;
  pressed = false; send(touch("up", e));
});
// The wheel over the screen scrolls the app, as far on the screen as the page would have
// moved; the page itself stays.
screen.addEventListener("wheel", e => {
  e.preventDefault();
  if (!shownSize.width) return;
  const unit = e.deltaMode === 1 ? 16 : e.deltaMode === 2 ? window.innerHeight : 1, r = ratio();
  send(Object.assign({type: "wheel", dx: e.deltaX * unit * r.x, dy: e.deltaY * unit * r.y}, pixel(e)));
}, {passive: false});

// Zoom: the screen fits the window (never above its own pixels), or shows at a chosen size.
const zoom = document.getElementById("zoom");
zoom.value = localStorage.getItem("darev.zoom") || "fit";
if (!zoom.value) zoom.value = "fit";
function fitScale() {
  const phone = document.getElementById("phone"), style = getComputedStyle(phone);
  const body = getComputedStyle(document.body);
  const frameX = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  const frameY = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
  const height = window.innerHeight - parseFloat(body.paddingTop) - parseFloat(body.paddingBottom) - frameY;
  // Beside it: the page's margins and gaps, the controls and the log at its narrowest.
  const width = window.innerWidth - 506 - frameX;
  return Math.max(0.1, Math.min(1, height / shownSize.height, width / shownSize.width));
}
function applyZoom() {
  if (!shownSize.width) return;
  const scale = zoom.value === "fit" ? fitScale() : Number(zoom.value);
  screen.style.width = Math.floor(shownSize.width * scale) + "px";
  screen.style.height = Math.floor(shownSize.height * scale) + "px";
}
zoom.onchange = () => { localStorage.setItem("darev.zoom", zoom.value); applyZoom(); };
window.addEventListener("resize", applyZoom);

// The sandbox's sample accounts, to log in with.
async function showAccounts() {
  try {
    const accounts = await (await fetch("/accounts", {cache: "no-store"})).json();
    const table = document.getElementById("shoppers");
    table.textContent = "";
    for (const shopper of accounts.shoppers || []) {
      const row = table.insertRow();
      row.insertCell().textContent = shopper.nick;
      const password = row.insertCell();
      password.className = "secret";
      password.textContent = shopper.password;
      if (shopper.checkCode) {
        const note = table.insertRow().insertCell();
        note.colSpan = 2;
        note.className = "note";
        note.textContent = "(" + shopper.nick + " is always asked for a check code)";
      }
    }
    const microblog = document.getElementById("microblog");
    microblog.textContent = "";
    for (const account of accounts.microblog || []) {
      const line = document.createElement("div");
      line.append("microblog sign-in: " + account.account + " ");
      const password = document.createElement("span");
      password.className = "secret";
      password.textContent = account.password;
      line.append(password);
      microblog.append(line);
    }
  } catch (e) { /* the device restarts: shown again when it is back */ }
}
showAccounts();

// Keys: the hidden field takes the browser's input (composition included) and sends the text.
let composing = false;
ime.addEventListener("compositionstart", () => { composing = true; });
ime.addEventListener("compositionend", () => { composing = false; sendTyped(); });
ime.addEventListener("input", () => { if (!composing) sendTyped(); });
function sendTyped() {
  if (ime.value) send({type: "text", text: ime.value});
  ime.value = "";
}
ime.addEventListener("keydown", e => {
  if (composing) return;
  if (e.key === "Backspace" || e.key === "Enter") {
    e.preventDefault(); send({type: "key", key: e.key});
  }
});

document.getElementById("home").onclick = () => send({type: "home"});
document.getElementById("openUrl").onclick = () =>
  send({type: "open-url", url: document.getElementById("url").value});
document.getElementById("sendPush").onclick = () => {
  let payload;
  try { payload = JSON.parse(document.getElementById("push").value); }
  catch (e) { alert("The push payload is not JSON: " + e.message); return; }
  send({type: "push", payload, background: document.getElementById("pushBackground").checked});
};
for (const b of document.querySelectorAll("[data-network]"))
  b.onclick = () => send({type: "network", network: b.dataset.network});
for (const b of document.querySelectorAll("[data-location]"))
  b.onclick = () => send({type: "location", location: b.dataset.location});
document.getElementById("goPlace").onclick = () =>
  send({type: "location", location: "point", place: document.getElementById("place").value});
document.getElementById("goPoint").onclick = () => {
  const [latitude, longitude] = document.getElementById("point").value.split(",").map(Number);
  if (!Number.isFinite(latitude) || !Number.isFinite(longitude)) { alert("Write the point as latitude,longitude"); return; }
  send({type: "location", location: "point", latitude, longitude});
};
// Camera: what the phone is shown and where the hand holds it.
function cameraPlacement() {
  const value = id => Number(document.getElementById(id).value);
  return {x: value("cameraX"), y: value("cameraY"), scale: value("cameraScale") / 100,
          angle: value("cameraAngle"), tilt: value("cameraTilt") / 100};
}
fetch("/camera-pictures").then(r => r.json()).then(names => {
  const select = document.getElementById("cameraPicture");
  for (const name of names) { const o = document.createElement("option"); o.textContent = name; select.append(o); }
}).catch(() => {});
document.getElementById("cameraShow").onclick = () =>
  send({type: "camera", show: document.getElementById("cameraPicture").value, ...cameraPlacement()});
document.getElementById("cameraNone").onclick = () => send({type: "camera", show: "none"});
document.getElementById("cameraNoise").onchange = e => send({type: "camera", noise: e.target.value});
document.getElementById("cameraDim").onchange = e => send({type: "camera", dim: e.target.checked});
document.getElementById("cameraUpload").onchange = e => {
  const file = e.target.files[0];
  if (!file) return;
  const reader = new FileReader();
  reader.onload = () => send({type: "camera", upload: String(reader.result).split(",")[1], ...cameraPlacement()});
  reader.readAsDataURL(file);
};
for (const id of ["cameraX", "cameraY", "cameraScale", "cameraAngle", "cameraTilt"])
  document.getElementById(id).oninput = () => send({type: "camera", ...cameraPlacement()});
for (const b of document.querySelectorAll("[data-motion]"))
  b.onclick = () => send({type: "motion", motion: b.dataset.motion});
// Microphone: while the button is held the phone hears this browser's microphone (8 kHz
// samples sent as they come) or, when the browser offers none, the sample recording.
let micHeld = false, micStream = null, micContext = null, micNode = null;
function stopMic() {
  if (micNode) micNode.disconnect();
  if (micContext) micContext.close();
  if (micStream) for (const track of micStream.getTracks()) track.stop();
  micNode = micContext = micStream = null;
}
function toBase64(samples) {
  const bytes = new Uint8Array(samples.buffer);
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}
async function holdMic() {
  if (micHeld) return;
  micHeld = true;
  let live = false;
  try {
    // A browser that neither grants nor refuses within a moment counts as having none.
    micStream = await Promise.race([navigator.mediaDevices.getUserMedia({audio: true}),
                                    new Promise((_, refuse) => setTimeout(() => refuse(new Error("no answer")), 3000))]);
    micContext = new AudioContext();
    live = true;
  } catch (e) { stopMic(); }
  if (!micHeld) { stopMic(); return; }
  send({type: "microphone", microphone: "hold", live});
  document.getElementById("talkState").textContent = live ? "(listening)" : "(the sample recording)";
  if (!live) return;
  const input = micContext.createMediaStreamSource(micStream);
  micNode = micContext.createScriptProcessor(4096, 1, 1);
  const step = micContext.sampleRate / 8000;
  let at = 0;
  micNode.onaudioprocess = e => {
    const data = e.inputBuffer.getChannelData(0);
    const out = [];
    for (; at < data.length; at += step) {
      // The mean of the samples one output sample covers: a simple low-pass before thinning.
      let sum = 0, n = 0;
      for (let i = Math.floor(at); i < Math.min(data.length, Math.floor(at + step)); ++i, ++n) sum += data[i];
      out.push(Math.round(Math.max(-1, Math.min(1, n ? sum / n : 0)) * 32767));
    }
    at -= data.length;
    if (out.length) send({type: "microphone", microphone: "samples", pcm: toBase64(Int16Array.from(out))});
  };
  input.connect(micNode);
  micNode.connect(micContext.destination);
}
function releaseMic() {
  if (!micHeld) return;
  micHeld = false;
  stopMic();
  document.getElementById("talkState").textContent = "";
  send({type: "microphone", microphone: "release"});
}
const talk = document.getElementById("talk");
talk.onpointerdown = e => { talk.setPointerCapture(e.pointerId); holdMic(); };
talk.onpointerup = talk.onpointercancel = releaseMic;

// Speaker: each clip the phone plays is announced in the log ("#N seconds") and fetched once.
let soundsBefore = -1;
function playSound(entry) {
  const number = Number(entry.text.slice(1).split(" ")[0]);
  if (number <= soundsBefore || !document.getElementById("speakerOn").checked) return;
  new Audio("/sound?n=" + number).play().catch(() => {});
}
document.getElementById("memory").onclick = () => send({type: "memory-warning"});
document.getElementById("restart").onclick = () => send({type: "restart"});

// Frames: long polling; each answer is the newest frame after the one shown.
let shown = 0;
async function frames() {
  for (;;) {
    try {
      const reply = await fetch("/frame?after=" + shown, {cache: "no-store"});
      if (reply.status === 200) {
        const number = Number(reply.headers.get("X-Frame"));
        const url = URL.createObjectURL(await reply.blob());
        await new Promise(done => { screen.onload = done; screen.onerror = done; screen.src = url; });
        if (screen.naturalWidth && (screen.naturalWidth !== shownSize.width || screen.naturalHeight !== shownSize.height)) {
          shownSize.width = screen.naturalWidth;
          shownSize.height = screen.naturalHeight;
          applyZoom();
        }
        if (screen.dataset.url) URL.revokeObjectURL(screen.dataset.url);
        screen.dataset.url = url;
        shown = number;
        document.getElementById("frameNumber").textContent = number;
        document.getElementById("status").textContent = "";
      } else if (reply.status !== 204) {
        // Refused (too many pages open): ask again shortly, not at once.
        await new Promise(done => setTimeout(done, 1000));
      }
    } catch (e) {
      // The device restarts or stopped: try again shortly, from the first frame.
      document.getElementById("status").textContent = "(reconnecting)";
      shown = 0;
      await new Promise(done => setTimeout(done, 500));
    }
  }
}
frames();

// A banner entry is "#ID text"; a gone one "#ID": its button goes.
function showBanner(entry) {
  const banners = document.getElementById("banners");
  const id = Number(entry.text.slice(1).split(" ")[0]);
  const existing = banners.querySelector('[data-banner="' + id + '"]');
  if (entry.kind === "banner-gone") { if (existing) existing.remove(); }
  else if (!existing) {
    if (!banners.querySelector("button")) banners.textContent = "";
    const b = document.createElement("button");
    b.dataset.banner = id;
    b.textContent = entry.text.slice(entry.text.indexOf(" ") + 1) || "(no text)";
    b.onclick = () => send({type: "open-notification", id});
    banners.appendChild(b);
  }
  if (!banners.querySelector("button")) banners.textContent = "(none)";
}

// The phone's address book: the page lists it as the phone has it, and edits it.
const contactField = id => document.getElementById(id).value.trim();
document.getElementById("contactAdd").onclick = () => send({type: "contacts", contacts: "add",
  first: contactField("contactFirst"), last: contactField("contactLast"),
  phone: contactField("contactPhone"), email: contactField("contactEmail")});
document.getElementById("contactRemove").onclick = () =>
  send({type: "contacts", contacts: "remove", id: Number(contactField("contactId"))});
document.getElementById("contactSamples").onclick = () => send({type: "contacts", contacts: "samples"});
document.getElementById("contactsAllowed").onchange = e =>
  send({type: "contacts", contacts: e.target.checked ? "allow" : "deny"});

// The payment app: installed or not, and its pay page for the order the app handed it.
const paymentOrder = document.getElementById("paymentOrder");
function showPaymentOrder(text) {
  paymentOrder.textContent = text || "(no order to pay)";
  document.getElementById("paymentPay").disabled = !text;
  document.getElementById("paymentCancel").disabled = !text;
}
document.getElementById("paymentInstalled").onchange = e =>
  send({type: "payment-app", "payment-app": e.target.checked ? "install" : "remove"});
document.getElementById("paymentPay").onclick = () => { send({type: "payment-app", "payment-app": "pay"}); showPaymentOrder(""); };
document.getElementById("paymentCancel").onclick = () => { send({type: "payment-app", "payment-app": "cancel"}); showPaymentOrder(""); };

const log = document.getElementById("log");
// The log follows its newest line unless the person has scrolled it back. Following is what
// they chose by scrolling last, not whether the end shows at the moment: when the log narrows
// (the phone's picture comes, the window shrinks) its lines wrap and it grows under a log that
// was at its end, and it must still follow.
let following = true, placedAt = 0;
function showEnd() { log.scrollTop = log.scrollHeight; placedAt = log.scrollTop; }
log.addEventListener("scroll", () => {
  if (log.scrollTop + log.clientHeight >= log.scrollHeight - 4) following = true;
  else if (log.scrollTop < placedAt - 2) following = false;  // moved back from where it was put
  else if (following) showEnd();                             // grew under it: catch up
});
new ResizeObserver(() => { if (following) showEnd(); }).observe(log);
const source = new EventSource("/log");
// Each connection starts with the log so far: a reconnection replaces what was shown.
source.onopen = () => {
  log.textContent = ""; following = true; placedAt = 0; document.getElementById("banners").textContent = "(none)"; showAccounts();
  // Clips announced before this connection were played already (or long ago): not again.
  soundsBefore = Infinity;
  setTimeout(() => { if (soundsBefore === Infinity) soundsBefore = lastSoundSeen; }, 500);
};
let lastSoundSeen = 0;
source.onmessage = m => {
  const entry = JSON.parse(m.data);
  const line = document.createElement("div");
  line.className = entry.kind;
  line.textContent = entry.time + "  " + entry.kind + "  ";
  if (entry.kind === "banner" || entry.kind === "banner-gone") showBanner(entry);
  if (entry.kind === "payment-app") showPaymentOrder(entry.text);
  if (entry.kind === "payment-app-receipt") { showPaymentOrder(""); if (entry.text) paymentOrder.textContent = entry.text; }
  if (entry.kind === "contacts") document.getElementById("contactsList").textContent = entry.text || "(none)";
  if (entry.kind === "payment-app-installed") document.getElementById("paymentInstalled").checked = entry.text === "yes";
  if (entry.kind === "camera-noise") document.getElementById("cameraNoise").value = entry.text;
  if (entry.kind === "camera-light") document.getElementById("cameraDim").checked = entry.text === "dim";
  if (entry.kind === "speaker") {
    lastSoundSeen = Math.max(lastSoundSeen, Number(entry.text.slice(1).split(" ")[0]));
    playSound(entry);
  }
  if (entry.kind === "opened" && /^https?:\/\//i.test(entry.text)) {
    // The phone's browser is not on this page: the address opens in this browser instead.
    const link = () => {
      const a = document.createElement("a");
      a.href = entry.text; a.target = "_blank"; a.rel = "noopener noreferrer"; a.textContent = entry.text;
      return a;
    };
    line.appendChild(link());
    const shown = document.getElementById("opened");
    shown.textContent = "";
    shown.appendChild(link());
  } else {
    line.textContent += entry.text;
  }
  log.appendChild(line);
  if (following) showEnd();
};
</script>
</body>
</html>
)page";
}

}  // namespace device
