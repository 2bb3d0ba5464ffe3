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
  body { font: 13px sans-serif; margin: 12px; display: flex; gap: 16px; background: #eee; }
  #phone { background: #222; padding: 12px; border-radius: 18px; align-self: flex-start; }
  #screen { display: block; background: #000; cursor: pointer; outline: none; }
  #controls { display: flex; flex-direction: column; gap: 8px; width: 250px; }
  #controls fieldset { border: 1px solid #bbb; padding: 6px; }
  #controls input[type=text], #controls textarea { width: 100%; box-sizing: border-box; }
  #log { flex: 1; height: 90vh; overflow: auto; background: #fff; border: 1px solid #bbb;
         font: 12px monospace; white-space: pre-wrap; padding: 4px; min-width: 300px; }
  #log .screen { color: #06c; } #log .request { color: #080; } #log .device { color: #a50; }
  #ime { position: absolute; left: -1000px; width: 10px; }
</style>
</head>
<body>
<div id="phone"><img id="screen" alt="screen" tabindex="0" draggable="false"></div>
<textarea id="ime" aria-label="keyboard"></textarea>
<div id="controls">
  <div>frame <span id="frameNumber">0</span> <span id="status"></span></div>
  <button id="home">Home</button>
  <fieldset><legend>Open URL</legend>
    <input type="text" id="url" value="darev://"><button id="openUrl">Open</button></fieldset>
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
  <button id="memory">Memory warning</button>
  <button id="restart">Restart</button>
</div>
<div id="log"></div>
<script>
"use strict";
const screen = document.getElementById("screen");
const ime = document.getElementById("ime");
let queue = [], sending = false;

function send(event) {
  queue.push(event);
  if (!sending) flush();
}
async function flush() {
  sending = true;
  while (queue.length) {
    const batch = queue; queue = [];
    try {
      await fetch("/input", {method: "POST", headers: {"Content-Type": "application/json"},
                             body: JSON.stringify(batch)});
    } catch (e) { document.getElementById("status").textContent = "(input lost)"; }
  }
  sending = false;
}

function pixel(e) {
  const box = screen.getBoundingClientRect();
  const sx = screen.naturalWidth / box.width, sy = screen.naturalHeight / box.height;
  return {x: (e.clientX - box.left) * sx, y: (e.clientY - box.top) * sy};
}
let pressed = false;
screen.addEventListener("mousedown", e => {
  if (e.button !== 0) return;
  e.preventDefault(); pressed = true; ime.focus();
  send(Object.assign({type: "down"}, pixel(e)));
});
window.addEventListener("mousemove", e => { if (pressed) send(Object.assign({type: "move"}, pixel(e))); });
window.addEventListener("mouseup", e => {
  if (!pressed) return;
  pressed = false; send(Object.assign({type: "up"}, pixel(e)));
});
screen.addEventListener("wheel", e => {
  e.preventDefault();
  const unit = e.deltaMode === 1 ? 16 : 1;
  send(Object.assign({type: "wheel", dx: e.deltaX * unit, dy: e.deltaY * unit}, pixel(e)));
}, {passive: false});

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
        if (screen.dataset.url) URL.revokeObjectURL(screen.dataset.url);
        screen.dataset.url = url;
        shown = number;
        document.getElementById("frameNumber").textContent = number;
        document.getElementById("status").textContent = "";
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

const log = document.getElementById("log");
const source = new EventSource("/log");
// Each connection starts with the log so far: a reconnection replaces what was shown.
source.onopen = () => { log.textContent = ""; };
source.onmessage = m => {
  const entry = JSON.parse(m.data);
  const line = document.createElement("div");
  line.className = entry.kind;
  line.textContent = entry.time + "  " + entry.kind + "  " + entry.text;
  const atEnd = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  log.appendChild(line);
  if (atEnd) log.scrollTop = log.scrollHeight;
};
</script>
</body>
</html>
)page";
}

}  // namespace device
