// The splash-ready block, run against a small fake window and document: it
// reports tovik_app_ready once, one animation frame plus 120 ms after the
// top-level page has loaded, unless the page opts out or is an inner frame.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const source = readFileSync(new URL("../../page-scripts/splash_ready.js", import.meta.url), "utf8");

// A fake page: timers and animation frames run only when the test asks.
function fakePage({ readyState = "loading", internals = "default", inner = false, visibility = "visible" } = {}) {
  const calls = [];
  const frames = [];
  const timers = [];
  const listeners = new Map();
  const metas = [];
  const win = {
    document: {
      readyState,
      visibilityState: visibility,
      getElementsByTagName(tag) {
        return tag === "meta" ? metas.slice() : [];
      },
    },
    requestAnimationFrame(cb) {
      frames.push(cb);
      return frames.length;
    },
    setTimeout(cb, ms) {
      timers.push({ cb, ms });
      return timers.length;
    },
    addEventListener(type, cb) {
      if (!listeners.has(type)) listeners.set(type, []);
      listeners.get(type).push(cb);
    },
    removeEventListener(type, cb) {
      const list = listeners.get(type) || [];
      const i = list.indexOf(cb);
      if (i >= 0) list.splice(i, 1);
    },
  };
  win.window = win;
  win.top = inner ? {} : win;
  if (internals === "default") {
    win.__TOVIK_SHELL_INTERNALS__ = {
      invoke(cmd, args) {
        calls.push({ cmd, args });
        return Promise.resolve(null);
      },
    };
  } else if (internals !== "absent") {
    win.__TOVIK_SHELL_INTERNALS__ = internals;
  }
  const page = {
    win,
    calls,
    frames,
    timers,
    run() {
      vm.runInNewContext(source, win);
    },
    addMeta(name, content) {
      const attrs = { name, content };
      metas.push({ getAttribute: (a) => (a in attrs ? attrs[a] : null) });
    },
    fireLoad() {
      win.document.readyState = "complete";
      for (const cb of (listeners.get("load") || []).slice()) cb.call(win, { type: "load" });
    },
    loadListeners() {
      return (listeners.get("load") || []).length;
    },
    // Runs the pending animation frames, then the pending timers.
    flush() {
      while (frames.length) frames.shift()(0);
      while (timers.length) timers.shift().cb();
    },
  };
  return page;
}

test("a loaded document reports ready after one frame and 120 ms", () => {
  const page = fakePage({ readyState: "complete" });
  page.run();
  assert.equal(page.loadListeners(), 0);
  assert.equal(page.frames.length, 1);
  assert.equal(page.timers.length, 0, "the timer starts inside the frame");
  page.frames.shift()(0);
  assert.deepEqual(page.timers.map((t) => t.ms), [120]);
  assert.equal(page.calls.length, 0, "not before the timer fires");
  page.timers.shift().cb();
  assert.deepEqual(page.calls.map((c) => c.cmd), ["tovik_app_ready"]);
});

test("a hidden document, which gets no animation frames, reports after 120 ms", () => {
  const page = fakePage({ readyState: "complete", visibility: "hidden" });
  page.run();
  assert.equal(page.frames.length, 0);
  assert.deepEqual(page.timers.map((t) => t.ms), [120]);
  page.timers.shift().cb();
  assert.deepEqual(page.calls.map((c) => c.cmd), ["tovik_app_ready"]);
});

test("a loading document waits for its first load event only", () => {
  const page = fakePage({ readyState: "interactive" });
  page.run();
  assert.equal(page.frames.length, 0);
  assert.equal(page.loadListeners(), 1);
  page.fireLoad();
  assert.equal(page.loadListeners(), 0, "the listener removes itself");
  page.flush();
  page.fireLoad();
  page.flush();
  assert.equal(page.calls.length, 1);
});

test("a page whose load never fires makes no call", () => {
  const page = fakePage();
  page.run();
  page.flush();
  assert.equal(page.calls.length, 0);
});

test("the opt-out tag is read at load time", () => {
  const page = fakePage();
  page.run();
  page.addMeta("tovik-splash", "manual"); // added by the page's own scripts
  page.fireLoad();
  page.flush();
  assert.equal(page.calls.length, 0);
  assert.equal(page.frames.length, 0);
});

test("only the exact opt-out tag opts out", () => {
  const nearMisses = [
    ["tovik-splash", "Manual"],
    ["tovik-splash", "manual "],
    ["tovik-splash", "auto"],
    ["Tovik-splash", "manual"],
    ["tovik-splash", null],
    ["viewport", "manual"],
  ];
  for (const [name, content] of nearMisses) {
    const page = fakePage({ readyState: "complete" });
    page.addMeta(name, content);
    page.run();
    page.flush();
    assert.equal(page.calls.length, 1, `${name}=${content}`);
  }
});

test("an inner frame never reports", () => {
  const page = fakePage({ readyState: "complete", inner: true });
  page.run();
  page.fireLoad();
  page.flush();
  assert.equal(page.calls.length, 0);
  assert.equal(page.frames.length + page.loadListeners(), 0);
});

test("outside the shell the block does nothing and throws nothing", () => {
  for (const internals of ["absent", null, {}, { invoke: "not a function" }]) {
    const page = fakePage({ readyState: "complete", internals });
    assert.doesNotThrow(() => page.run());
    assert.equal(page.frames.length + page.loadListeners(), 0);
  }
});

test("a refused or throwing invoke is swallowed", async () => {
  let rejected = 0;
  const refusing = fakePage({
    readyState: "complete",
    internals: {
      invoke() {
        rejected++;
        return Promise.reject("ready: not the application's own page");
      },
    },
  });
  refusing.run();
  refusing.flush();
  assert.equal(rejected, 1);
  // An unhandled rejection would fail this test file.
  await new Promise((resolve) => setImmediate(resolve));

  const throwing = fakePage({
    readyState: "complete",
    internals: {
      invoke() {
        throw new Error("bridge gone");
      },
    },
  });
  throwing.run();
  assert.doesNotThrow(() => throwing.flush());
});

test("the shell's invoke is called on its own object", () => {
  const seen = [];
  const internals = {
    invoke() {
      seen.push(this);
      return undefined;
    },
  };
  const page = fakePage({ readyState: "complete", internals });
  page.run();
  page.flush();
  assert.equal(seen.length, 1);
  assert.equal(seen[0], internals);
});
