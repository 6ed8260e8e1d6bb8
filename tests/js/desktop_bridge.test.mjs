// The desktop bridge block, run against a fake window: which messages it
// relays to the shell's speech commands, with what, from which senders, and
// how it answers a ping.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const rawSource = readFileSync(new URL("../../page-scripts/desktop_bridge.js", import.meta.url), "utf8");
const placeholder = '"@@TOVIK_SERVICE_DOMAIN@@"';
const domain = "tovik.localhost";
// As the program writes the domain in (a quoted script string).
const source = rawSource.split(placeholder).join(JSON.stringify(domain));
assert.equal(rawSource.split(placeholder).length, 2, "the block holds the placeholder once");

const ownOrigin = "https://app.tovik.localhost";

// What crosses to the shell is JSON and what crosses to another window is a
// structured clone; a copy also leaves the block's realm behind.
const copy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

// A fake page. `shell` decides what tts_available answers: "yes", "no",
// "reject", "pending" (the test settles it with page.settleProbe), "throw",
// "no-promise", or "absent" (no page API at all).
function fakePage({ origin = ownOrigin, shell = "yes", script = source } = {}) {
  const calls = [];
  const listeners = [];
  const posted = [];
  let settle = null;
  const win = {
    location: { origin },
    URL,
    addEventListener(type, cb) {
      listeners.push({ type, cb });
    },
    postMessage(message, targetOrigin) {
      posted.push({ to: "self", message: copy(message), targetOrigin });
    },
  };
  win.window = win;
  if (shell !== "absent") {
    const core = {
      invoke(cmd, args) {
        calls.push({ cmd, args: copy(args) });
        if (cmd !== "tts_available") return Promise.resolve(null);
        switch (shell) {
          case "yes":
            return Promise.resolve(true);
          case "no":
            return Promise.resolve(false);
          case "reject":
            return Promise.reject("no");
          case "throw":
            throw new Error("bridge gone");
          case "no-promise":
            return true;
          case "pending":
            return new Promise((resolve, reject) => {
              settle = { resolve, reject };
            });
        }
        throw new Error("unknown fake shell " + shell);
      },
    };
    win.__TOVIK_SHELL__ = { core };
  }
  const page = {
    win,
    calls,
    posted,
    run() {
      vm.runInNewContext(script, win);
    },
    messageListeners() {
      return listeners.filter((l) => l.type === "message");
    },
    // Delivers a message as the window would, from `from` (an origin) and
    // `source` (a window, or null).
    deliver(data, { from = ownOrigin, source = win } = {}) {
      for (const l of page.messageListeners()) l.cb.call(win, { data, origin: from, source });
    },
    settleProbe(value) {
      settle.resolve(value);
    },
    commands() {
      return calls.map((c) => c.cmd);
    },
    speakCalls() {
      return calls.filter((c) => c.cmd === "tts_speak").map((c) => c.args);
    },
  };
  page.run();
  return page;
}

// Lets pending promise callbacks run.
const settled = () => new Promise((resolve) => setImmediate(resolve));

// A page whose probe has answered yes already.
async function readyPage(options) {
  const page = fakePage(options);
  page.deliver({ type: "tovik.tts.ping" });
  await settled();
  page.calls.length = 0;
  page.posted.length = 0;
  return page;
}

function otherWindow() {
  const w = { posted: [] };
  w.postMessage = (message, targetOrigin) => w.posted.push({ message: copy(message), targetOrigin });
  return w;
}

test("installs once per document and marks the page", () => {
  const page = fakePage();
  assert.equal(page.win.__TOVIK_DESKTOP_BRIDGE_INSTALLED__, true);
  assert.equal(page.win.__TOVIK_DESKTOP__, true);
  assert.equal(page.messageListeners().length, 1);
  page.run();
  page.run();
  assert.equal(page.messageListeners().length, 1, "a second run installs nothing more");
  assert.deepEqual(page.calls, [], "nothing is asked of the shell at install");
});

test("the probe runs once per document; a ping during it gets no answer", async () => {
  const page = fakePage({ shell: "pending" });
  page.deliver({ type: "tovik.tts.ping" });
  page.deliver({ type: "tovik.tts.ping" });
  page.deliver({ type: "tovik.tts.speak", text: "dropped while probing" });
  assert.deepEqual(page.commands(), ["tts_available"]);
  assert.deepEqual(page.calls[0].args, {});
  page.settleProbe(true);
  await settled();
  // Only the first ping waited for the answer.
  assert.deepEqual(page.posted, [{ to: "self", message: { type: "tovik.tts.pong" }, targetOrigin: ownOrigin }]);
  assert.deepEqual(page.speakCalls(), []);
  page.deliver({ type: "tovik.tts.ping" });
  assert.equal(page.posted.length, 2, "answered at once once the probe has said yes");
  assert.deepEqual(page.commands(), ["tts_available"]);
});

test("a first speak waits for the probe and is then spoken", async () => {
  const page = fakePage({ shell: "pending" });
  page.deliver({ type: "tovik.tts.speak", text: "first" });
  assert.deepEqual(page.commands(), ["tts_available"]);
  page.settleProbe(1);
  await settled();
  assert.deepEqual(page.speakCalls(), [{ text: "first", lang: "fa-IR", rate: 1 }]);
});

test("no native speech: no pong, every speak dropped, no second probe", async () => {
  for (const shell of ["no", "reject", "throw", "no-promise", "absent"]) {
    const page = fakePage({ shell });
    page.deliver({ type: "tovik.tts.ping" });
    await settled();
    page.deliver({ type: "tovik.tts.speak", text: "hello" });
    page.deliver({ type: "tovik.tts.stop" });
    page.deliver({ type: "tovik.tts.ping" });
    await settled();
    assert.deepEqual(page.posted, [], shell);
    const expected = shell === "absent" ? [] : ["tts_available"];
    assert.deepEqual(page.commands(), expected, shell);
  }
});

test("a probe that settles with a falsy value counts as no", async () => {
  for (const value of [false, null, 0, ""]) {
    const page = fakePage({ shell: "pending" });
    page.deliver({ type: "tovik.tts.ping" });
    page.settleProbe(value);
    await settled();
    page.deliver({ type: "tovik.tts.speak", text: "x" });
    assert.deepEqual(page.posted, []);
    assert.deepEqual(page.speakCalls(), []);
  }
});

test("speak passes exactly text, lang and rate by the bridge's rules", async () => {
  const long = " ".repeat(10) + "a".repeat(490);
  const cases = [
    [{ text: "salam", lang: "fa-IR", rate: 0.8 }, { text: "salam", lang: "fa-IR", rate: 0.8 }],
    [{ text: "  padded \n" }, { text: "padded", lang: "fa-IR", rate: 1 }],
    [{ text: "x", lang: "" }, { text: "x", lang: "", rate: 1 }],
    [{ text: "x", lang: 7 }, { text: "x", lang: "fa-IR", rate: 1 }],
    [{ text: "x", lang: "en-US", voice: "extra" }, { text: "x", lang: "en-US", rate: 1 }],
    [{ text: "x", rate: 2 }, { text: "x", lang: "fa-IR", rate: 2 }],
    [{ text: "x", rate: 0.01 }, { text: "x", lang: "fa-IR", rate: 0.01 }],
    [{ text: "x", rate: 0 }, { text: "x", lang: "fa-IR", rate: 1 }],
    [{ text: "x", rate: -1 }, { text: "x", lang: "fa-IR", rate: 1 }],
    [{ text: "x", rate: 2.5 }, { text: "x", lang: "fa-IR", rate: 1 }],
    [{ text: "x", rate: "1.5" }, { text: "x", lang: "fa-IR", rate: 1 }],
    [{ text: "x", rate: NaN }, { text: "x", lang: "fa-IR", rate: 1 }],
    // Cut to 400 units before the trim: the leading blanks count.
    [{ text: long }, { text: "a".repeat(390), lang: "fa-IR", rate: 1 }],
    [{ text: "b".repeat(400) }, { text: "b".repeat(400), lang: "fa-IR", rate: 1 }],
  ];
  const page = await readyPage();
  for (const [message, expected] of cases) {
    page.calls.length = 0;
    page.deliver(Object.assign({ type: "tovik.tts.speak" }, message));
    assert.deepEqual(page.speakCalls(), [expected], JSON.stringify(message));
    assert.deepEqual(Object.keys(page.speakCalls()[0]), ["text", "lang", "rate"]);
  }
});

test("a cut never leaves half of a surrogate pair", async () => {
  const page = await readyPage();
  const face = "\u{1F600}"; // two units
  page.deliver({ type: "tovik.tts.speak", text: "a".repeat(399) + face + "tail" });
  page.deliver({ type: "tovik.tts.speak", text: "a".repeat(398) + face + "tail" });
  const texts = page.speakCalls().map((a) => a.text);
  assert.deepEqual(texts, ["a".repeat(399), "a".repeat(398) + face]);
  for (const t of texts) assert.doesNotThrow(() => encodeURIComponent(t), "well-formed");
});

test("speak without a usable text is ignored", async () => {
  const page = await readyPage();
  for (const text of ["", "   \n\t", "\u3000", undefined, null, 42, { toString: () => "hi" }]) {
    page.deliver({ type: "tovik.tts.speak", text });
  }
  page.deliver({ type: "tovik.tts.speak", text: " ".repeat(400) + "beyond the cut" });
  assert.deepEqual(page.calls, []);
});

test("stop is relayed only after the probe has said yes, and starts no probe", async () => {
  const fresh = fakePage();
  fresh.deliver({ type: "tovik.tts.stop" });
  await settled();
  assert.deepEqual(fresh.calls, []);

  const page = await readyPage();
  page.deliver({ type: "tovik.tts.stop", text: "ignored" });
  assert.deepEqual(page.calls, [{ cmd: "tts_stop", args: {} }]);
});

test("trusted senders: the page, the service's domain and this machine", async () => {
  const trusted = [
    ownOrigin,
    "https://tovik.localhost",
    "https://globe.tovik.localhost",
    "http://a.b.tovik.localhost:8443",
    "wss://tovik.localhost",
    "tovik-app://x.tovik.localhost",
    "https://TOVIK.localhost",
    "http://localhost",
    "https://localhost:3000",
    "http://127.0.0.1:8080",
  ];
  const untrusted = [
    "https://eviltovik.localhost",
    "https://tovik.localhost.example",
    "https://other.localhost",
    "https://sub.localhost",
    "https://127.0.0.2",
    "https://[::1]",
    "null",
    "",
    "file://",
    "tovik.localhost",
  ];
  const page = await readyPage();
  for (const from of trusted) {
    page.calls.length = 0;
    page.deliver({ type: "tovik.tts.speak", text: "hi" }, { from });
    assert.equal(page.speakCalls().length, 1, `trusted: ${from}`);
  }
  for (const from of untrusted) {
    page.calls.length = 0;
    page.posted.length = 0;
    page.deliver({ type: "tovik.tts.speak", text: "hi" }, { from });
    page.deliver({ type: "tovik.tts.stop" }, { from });
    page.deliver({ type: "tovik.tts.ping" }, { from });
    assert.deepEqual(page.calls, [], `untrusted: ${from}`);
    assert.deepEqual(page.posted, [], `untrusted: ${from}`);
  }
});

test("an untrusted sender starts no probe", async () => {
  const page = fakePage();
  page.deliver({ type: "tovik.tts.ping" }, { from: "https://eviltovik.localhost" });
  await settled();
  assert.deepEqual(page.calls, []);
});

test('"null" is trusted only when the page\'s own origin is "null" too', async () => {
  const opaque = await readyPage({ origin: "null" });
  const sender = otherWindow();
  opaque.deliver({ type: "tovik.tts.ping" }, { from: "null", source: sender });
  assert.deepEqual(sender.posted, [{ message: { type: "tovik.tts.pong" }, targetOrigin: "*" }]);

  const normal = await readyPage();
  normal.deliver({ type: "tovik.tts.speak", text: "hi" }, { from: "null" });
  assert.deepEqual(normal.calls, []);
});

test("the pong goes to the sender's window and origin", async () => {
  const page = await readyPage();
  const frame = otherWindow();
  page.deliver({ type: "tovik.tts.ping" }, { from: "https://globe.tovik.localhost", source: frame });
  assert.deepEqual(frame.posted, [{ message: { type: "tovik.tts.pong" }, targetOrigin: "https://globe.tovik.localhost" }]);
  assert.deepEqual(page.posted, []);

  // Without a source, to the window itself.
  page.deliver({ type: "tovik.tts.ping" }, { source: null });
  assert.deepEqual(page.posted, [{ to: "self", message: { type: "tovik.tts.pong" }, targetOrigin: ownOrigin }]);

  // A sender that has gone away.
  const gone = { postMessage() { throw new Error("detached"); } };
  assert.doesNotThrow(() => page.deliver({ type: "tovik.tts.ping" }, { source: gone }));
});

test("other messages, the bridge's own pong among them, are ignored", async () => {
  const page = await readyPage();
  for (const data of [
    { type: "tovik.tts.pong" },
    { type: "tovik.tts.other", text: "x" },
    { type: "tovik.ttsspeak", text: "x" },
    { type: "TOVIK.TTS.SPEAK", text: "x" },
    { type: 5 },
    { text: "no type" },
    "tovik.tts.speak",
    null,
    undefined,
    0,
  ]) {
    page.deliver(data);
  }
  await settled();
  assert.deepEqual(page.calls, []);
  assert.deepEqual(page.posted, []);
});

test("a refused speak is not reported to the page", async () => {
  const page = await readyPage();
  page.win.__TOVIK_SHELL__.core.invoke = (cmd) => {
    page.calls.push({ cmd });
    return Promise.reject("no tts backend");
  };
  page.deliver({ type: "tovik.tts.speak", text: "x" });
  page.deliver({ type: "tovik.tts.stop" });
  // An unhandled rejection would fail this test file.
  await settled();
  assert.deepEqual(page.commands(), ["tts_speak", "tts_stop"]);
});

test("the block as written, before the domain is filled in, trusts no domain", async () => {
  const page = fakePage({ script: rawSource });
  page.deliver({ type: "tovik.tts.ping" });
  await settled();
  page.calls.length = 0;
  page.deliver({ type: "tovik.tts.speak", text: "x" }, { from: "https://globe.tovik.localhost" });
  page.deliver({ type: "tovik.tts.speak", text: "y" }, { from: "https://localhost" });
  assert.deepEqual(page.speakCalls().map((a) => a.text), ["y"]);
});
