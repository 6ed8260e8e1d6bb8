// The catalogue install bridge block, run against a fake window, fake fetch
// and fake shell: where it is active, which messages it takes, which download
// addresses it accepts, the file name it hands to the shell, how it cuts the
// download into chunks, its progress and final states, and cancelling.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const rawSource = readFileSync(new URL("../../page-scripts/catalogue_bridge.js", import.meta.url), "utf8");
const placeholder = '"@@TOVIK_SERVICE_DOMAIN@@"';
const domain = "tovik.localhost";
const source = rawSource.split(placeholder).join(JSON.stringify(domain));
assert.equal(rawSource.split(placeholder).length, 2, "the block holds the placeholder once");

const pageHref = "https://app.tovik.localhost/app/sornik-desktop";
const MiB = 1024 * 1024;

const copy = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));
const settled = () => new Promise((resolve) => setImmediate(resolve));

class AbortError extends Error {
  constructor() {
    super("The operation was aborted.");
    this.name = "AbortError";
  }
}

// A body that hands out `pieces` (Uint8Arrays) one read at a time; each read
// moves the page's clock on by `msPerRead`. With `hold`, the last read waits
// until the test calls release() (or the download is aborted).
function fakeBody(page, pieces, { msPerRead = 0, hold = false } = {}) {
  let next = 0;
  return {
    getReader() {
      return {
        read() {
          page.reads.push(page.calls.length);
          page.clock += msPerRead;
          if (page.aborted) return Promise.reject(new AbortError());
          if (hold && next === pieces.length) {
            return new Promise((resolve, reject) => {
              page.release = () => resolve({ done: true, value: undefined });
              page.onAbort = () => reject(new AbortError());
            });
          }
          if (next < pieces.length) return Promise.resolve({ done: false, value: pieces[next++] });
          return Promise.resolve({ done: true, value: undefined });
        },
      };
    },
  };
}

// A fake page on `href`. `shell` answers commands: a map from command to a
// value or a function (args) => value (a thrown error or a rejected promise
// is a refusal). `api`: "global" (the page API), "internals", "both",
// "empty" (an API object without invoke) or "none".
function fakePage({ href = pageHref, shell = {}, api = "global", abortable = true } = {}) {
  const url = new URL(href);
  const listeners = [];
  const page = {
    replies: [],
    calls: [],
    fetches: [],
    reads: [],
    clock: 1000,
    aborted: false,
    release: null,
    onAbort: null,
    response: null, // what fetch answers; set by the test
  };
  const answers = {
    tovik_sornik_begin: "/tmp/tovik-sornik/file",
    tovik_sornik_chunk: 0,
    tovik_sornik_cancel: null,
    tovik_sornik_install: { exit: 0, path: "/home/u/Applications/file" },
    tovik_sornik_installed: [],
    tovik_sornik_launch: null,
    ...shell,
  };
  const invoke = (via) => (cmd, args) => {
    page.calls.push({ cmd, args: copy(args), via });
    const answer = answers[cmd];
    return Promise.resolve().then(() => (typeof answer === "function" ? answer(args) : answer));
  };
  const win = {
    location: { pathname: url.pathname, origin: url.origin, href: url.href },
    URL,
    Date: { now: () => page.clock },
    btoa: (text) => Buffer.from(text, "latin1").toString("base64"),
    addEventListener(type, cb) {
      listeners.push({ type, cb });
    },
    postMessage(message, targetOrigin) {
      assert.equal(targetOrigin, url.origin, "replies go to the page's own origin");
      page.replies.push(copy(message));
      // Delivered to the page's own listeners too, the bridge's among them.
      for (const l of listeners) if (l.type === "message") l.cb({ data: message, source: page.self });
    },
    fetch(address, init) {
      page.fetches.push({ address, credentials: init.credentials, hasSignal: !!init.signal });
      if (init.signal) {
        init.signal.addEventListener("abort", () => {
          page.aborted = true;
          if (page.onAbort) page.onAbort();
        });
      }
      return Promise.resolve(page.response(page));
    },
  };
  if (abortable) win.AbortController = AbortController;
  if (api === "global" || api === "both") win.__TOVIK_SHELL__ = { core: { invoke: invoke("global") } };
  if (api === "internals" || api === "both") win.__TOVIK_SHELL_INTERNALS__ = { invoke: invoke("internals") };
  if (api === "empty") win.__TOVIK_SHELL__ = {};
  win.window = win;
  page.win = win;
  page.send = (data, source = page.self) => {
    for (const l of listeners) if (l.type === "message") l.cb({ data, source });
  };
  page.request = (fields) => page.send({ tovikSornik: 1, ...fields });
  page.commands = () => page.calls.map((c) => c.cmd);
  page.states = (key) => page.replies.filter((r) => r.op === "state" && r.key === key);
  page.progress = (key) => page.replies.filter((r) => r.op === "progress" && r.key === key);
  page.finalState = (key) =>
    page.states(key).find((r) => ["installed", "failed", "cancelled"].includes(r.state));
  page.chunks = () =>
    page.calls.filter((c) => c.cmd === "tovik_sornik_chunk").map((c) => Buffer.from(c.args.data, "base64"));
  page.listenerCount = () => listeners.filter((l) => l.type === "message").length;
  vm.createContext(win);
  // The page's window as its own scripts see it (the context's global).
  page.self = vm.runInContext("window", win);
  vm.runInContext(source, win);
  return page;
}

function response(page, pieces, { status = 200, headers = {}, body = true, ...options } = {}) {
  const lower = Object.fromEntries(Object.entries(headers).map(([k, v]) => [k.toLowerCase(), String(v)]));
  return {
    ok: status >= 200 && status < 300,
    status,
    headers: { get: (name) => (name.toLowerCase() in lower ? lower[name.toLowerCase()] : null) },
    body: body ? fakeBody(page, pieces, options) : null,
  };
}

async function until(condition, what) {
  for (let i = 0; i < 2000; i++) {
    if (condition()) return;
    await settled();
  }
  assert.fail("timed out waiting for " + what);
}

// Runs one install of `bytes` (in `pieces`) to its final state.
async function install(page, fields, pieces, options) {
  page.response = (p) => response(p, pieces, options);
  page.request({ op: "install", key: "k", url: "https://app.tovik.localhost/dl/Tovik-1.0.AppImage", ...fields });
  await until(() => page.finalState(fields.key || "k"), "a final state");
  return page.finalState(fields.key || "k");
}

function bytes(length, seed = 7) {
  const out = new Uint8Array(length);
  let x = seed;
  for (let i = 0; i < length; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}

test("active on the catalogue's path on any host, only with the shell there", () => {
  const cases = [
    ["https://app.tovik.localhost/app/sornik-desktop", "global", true],
    ["https://app.tovik.localhost/app/sornik-desktop/list?x=1", "global", true],
    ["https://elsewhere.example/app/sornik-desktop", "global", true],
    ["https://app.tovik.localhost/app/sornik-desktop", "internals", true],
    ["https://app.tovik.localhost/app/sornik-desktopx", "global", false],
    ["https://app.tovik.localhost/app/typing", "global", false],
    ["https://app.tovik.localhost/sornik-desktop", "global", false],
    ["https://app.tovik.localhost/app/sornik-desktop", "none", false],
  ];
  for (const [href, api, active] of cases) {
    const page = fakePage({ href, api });
    const hello = { tovikSornikReply: 1, op: "hello", ok: true };
    assert.deepEqual(page.replies, active ? [hello] : [], href + " " + api);
    assert.equal(page.listenerCount(), active ? 1 : 0, href + " " + api);
  }
});

test("takes only marked requests the page posted to its own window", async () => {
  const page = fakePage();
  page.replies.length = 0;
  page.send({ tovikSornik: 1, op: "hello" }, {});
  page.send({ tovikSornik: "1", op: "hello" });
  page.send({ op: "hello" });
  page.send(null);
  page.request({ op: "unknown" });
  await settled();
  assert.deepEqual(page.replies, []);
  page.request({ op: "hello" });
  assert.equal(JSON.stringify(page.replies), '[{"tovikSornikReply":1,"op":"hello","ok":true}]');
});

test("lists and launches through the shell, failures answered in the reply", async () => {
  const apps = [{ key: "a.AppImage", location: "/h/Applications/a.AppImage", name: "a", version: "" }];
  const page = fakePage({
    shell: {
      tovik_sornik_installed: apps,
      tovik_sornik_launch: (args) => (args.path === "/ok" ? null : Promise.reject("not installed")),
    },
  });
  page.replies.length = 0;
  page.request({ op: "installed", id: 1 });
  page.request({ op: "launch", id: 2, path: "/ok" });
  page.request({ op: "launch", id: 3 });
  await settled();
  await settled();
  assert.deepEqual(page.calls.map((c) => [c.cmd, c.args]), [
    ["tovik_sornik_installed", {}],
    ["tovik_sornik_launch", { path: "/ok" }],
    ["tovik_sornik_launch", { path: "" }],
  ]);
  assert.equal(
    JSON.stringify(page.replies),
    JSON.stringify([
      { tovikSornikReply: 1, op: "installed", id: 1, apps },
      { tovikSornikReply: 1, op: "launched", id: 2 },
      { tovikSornikReply: 1, op: "launched", id: 3, error: "not installed" },
    ]));

  for (const answer of [null, () => Promise.reject("worker")]) {
    const other = fakePage({ shell: { tovik_sornik_installed: answer } });
    other.request({ op: "installed", id: "x" });
    await settled();
    await settled();
    assert.deepEqual(other.replies.at(-1), { tovikSornikReply: 1, op: "installed", id: "x", apps: [] });
  }

  // An API object without an invoke function: every call is refused.
  const empty = fakePage({ api: "empty" });
  empty.request({ op: "launch", id: 4, path: "/ok" });
  await settled();
  await settled();
  assert.deepEqual(empty.replies.at(-1), { tovikSornikReply: 1, op: "launched", id: 4, error: "no shell" });
});

test("the internal interface carries the calls when there is no page API", async () => {
  const page = fakePage({ api: "internals" });
  page.request({ op: "installed", id: 1 });
  await settled();
  assert.deepEqual(page.calls.map((c) => c.via), ["internals"]);
});

test("downloads only from https addresses on the service's domain", async () => {
  const cases = [
    ["https://app.tovik.localhost/dl/a.AppImage", "https://app.tovik.localhost/dl/a.AppImage"],
    ["https://tovik.localhost/a.AppImage", "https://tovik.localhost/a.AppImage"],
    ["https://cdn.eu-1.tovik.localhost/a.AppImage", "https://cdn.eu-1.tovik.localhost/a.AppImage"],
    ["HTTPS://APP.Tovik.LocalHost/a.AppImage", "https://app.tovik.localhost/a.AppImage"],
    ["https://app.tovik.localhost:443/a.AppImage", "https://app.tovik.localhost/a.AppImage"],
    ["https://app.tovik.localhost", "https://app.tovik.localhost/"],
    ["/dl/a.AppImage", "https://app.tovik.localhost/dl/a.AppImage"],
    ["a.AppImage", "https://app.tovik.localhost/app/a.AppImage"],
    [undefined, "https://app.tovik.localhost/app/sornik-desktop"],
    ["https://app.tovik.localhost:8443/a.AppImage", null],
    ["http://app.tovik.localhost/a.AppImage", null],
    ["https://eviltovik.localhost/a.AppImage", null],
    ["https://tovik.localhost.evil.example/a.AppImage", null],
    ["https://user:pw@app.tovik.localhost/a.AppImage", null],
    ["https://app.tovik.localhost@evil.example/a.AppImage", null],
    ["https://app_x.tovik.localhost/a.AppImage", null],
    ["//evil.example/a.AppImage", null],
    ["javascript:alert(1)", null],
    // Cannot be resolved: tested as it is.
    ["https://[app.tovik.localhost]/a.AppImage", null],
  ];
  for (const [url, fetched] of cases) {
    // A fragment on the page's own address is not part of a download address.
    const page = fakePage({ href: pageHref + "#list" });
    page.response = (p) => response(p, [bytes(10)]);
    page.replies.length = 0;
    page.request({ op: "install", key: "k", url });
    await until(() => page.finalState("k"), "a final state for " + url);
    if (fetched) {
      assert.deepEqual(page.fetches, [{ address: fetched, credentials: "include", hasSignal: true }], String(url));
      assert.equal(page.finalState("k").state, "installed", String(url));
    } else {
      assert.deepEqual(page.replies, [
        { tovikSornikReply: 1, op: "state", key: "k", state: "failed", reason: "not a Tovik address" },
      ], String(url));
      assert.deepEqual(page.fetches, [], String(url));
      assert.deepEqual(page.calls, [], String(url));
    }
  }
});

test("the file name is the address's last segment, decoded", async () => {
  const cases = [
    ["https://app.tovik.localhost/dl/Tovik%20Editor-1.0.AppImage", "Tovik Editor-1.0.AppImage"],
    ["https://app.tovik.localhost/dl/tovik.deb?from=/x/y.exe", "tovik.deb"],
    ["https://app.tovik.localhost/dl/%D8%AA%D9%88%DB%8C%DA%A9.AppImage", "\u062A\u0648\u06CC\u06A9.AppImage"],
    ["https://app.tovik.localhost/dl/", "editor.exe"],
    ["https://app.tovik.localhost/dl/?name=x.deb", "editor.exe"],
  ];
  for (const [url, name] of cases) {
    const page = fakePage();
    await install(page, { key: "editor", url }, [bytes(3)]);
    const begin = page.calls.find((c) => c.cmd === "tovik_sornik_begin");
    assert.equal(begin.args.filename, name, url);
  }
  // A broken escape names no file: failed before anything is fetched.
  const page = fakePage();
  page.replies.length = 0;
  page.request({ op: "install", key: "k", url: "https://app.tovik.localhost/dl/bad%E0%A4%A.deb" });
  await settled();
  assert.deepEqual(page.replies, [
    { tovikSornikReply: 1, op: "state", key: "k", state: "failed", reason: "bad file name" },
  ]);
  assert.deepEqual(page.fetches, []);
});

test("chunks of at least 2 MiB, sent as soon as they gather, the rest at the end", async () => {
  const cases = [
    // [piece sizes, sizes of the chunks sent]
    [[2 * MiB], [2 * MiB]],
    [[MiB, MiB, MiB, MiB, MiB], [2 * MiB, 2 * MiB, MiB]],
    [[2 * MiB - 1, 2, 5], [2 * MiB + 1, 5]],
    [[10, 20], [30]],
    [[], []],
  ];
  for (const [pieces, chunks] of cases) {
    const page = fakePage();
    const body = pieces.map((n, i) => bytes(n, i + 1));
    await install(page, {}, body);
    assert.deepEqual(page.chunks().map((c) => c.length), chunks, pieces.join("+"));
    // Encoded as one text each: the bytes arrive unchanged.
    const all = Buffer.concat(body.map((b) => Buffer.from(b)));
    assert.ok(Buffer.concat(page.chunks()).equals(all), pieces.join("+"));
  }
  // A chunk of exactly 2 MiB goes out before the next read is asked for.
  const page = fakePage();
  await install(page, {}, [bytes(2 * MiB), bytes(1)]);
  const chunkAt = page.commands().indexOf("tovik_sornik_chunk");
  assert.equal(page.reads[1], chunkAt + 1, "the second read waits for the first chunk's answer");
});

test("begin's total and the progress totals: header, then size, then none", async () => {
  const cases = [
    [{ "Content-Length": "300" }, 250, 300, 300],
    [{}, 250, 250, 250],
    [{ "content-length": "0" }, 0, null, 300],
    [{}, undefined, null, 300],
  ];
  for (const [headers, size, beginTotal, finalTotal] of cases) {
    const page = fakePage();
    const state = await install(page, { size }, [bytes(100), bytes(100), bytes(100)], { headers });
    assert.equal(state.state, "installed", JSON.stringify(headers) + size);
    const begin = page.calls.find((c) => c.cmd === "tovik_sornik_begin");
    assert.deepEqual(begin.args, { filename: "Tovik-1.0.AppImage", total: beginTotal });
    assert.deepEqual(page.progress("k").at(-1), {
      tovikSornikReply: 1, op: "progress", key: "k", received: 300, total: finalTotal, rate: 0,
    });
  }
});

test("progress at most every 500 ms with the rate since the last report", async () => {
  const page = fakePage();
  const state = await install(page, {}, Array.from({ length: 10 }, () => bytes(1000)), { msPerRead: 200 });
  assert.equal(state.state, "installed");
  assert.deepEqual(page.progress("k").map(({ received, total, rate }) => [received, total, rate]), [
    [3000, 0, 5000],
    [6000, 0, 5000],
    [9000, 0, 5000],
    [10000, 10000, 0],
  ]);
  assert.deepEqual(page.states("k").map((s) => s.state), ["downloading", "verifying", "installing", "installed"]);
  assert.deepEqual(page.commands(), [
    "tovik_sornik_begin", "tovik_sornik_chunk", "tovik_sornik_install",
  ]);
});

test("the received size may be off the catalogue's by 4,096 bytes at most", async () => {
  for (const [size, ok] of [[104096, true], [95904, true], [104097, false], [95903, false]]) {
    const page = fakePage();
    const state = await install(page, { size }, [bytes(100000)]);
    if (ok) {
      assert.equal(state.state, "installed", String(size));
    } else {
      assert.deepEqual(state, {
        tovikSornikReply: 1, op: "state", key: "k", state: "failed", reason: "size differs from the catalogue",
      });
      assert.deepEqual(page.commands().slice(-1), ["tovik_sornik_cancel"]);
      assert.ok(!page.commands().includes("tovik_sornik_install"));
    }
  }
});

test("final states from the install's answer and from failures on the way", async () => {
  const refuse = (text) => () => Promise.reject(text);
  const cases = [
    [{ tovik_sornik_install: { exit: 0, path: "/h/Applications/T.AppImage" } }, {},
      { state: "installed", path: "/h/Applications/T.AppImage" }, false],
    [{ tovik_sornik_install: { exit: 0 } }, {}, { state: "installed", path: "" }, false],
    [{ tovik_sornik_install: { exit: 100 } }, {}, { state: "failed", reason: "installer exit 100" }, false],
    [{ tovik_sornik_install: { exit: -1 } }, {}, { state: "failed", reason: "installer exit -1" }, false],
    [{ tovik_sornik_install: null }, {}, { state: "failed", reason: "installer exit ?" }, false],
    [{ tovik_sornik_install: refuse("incomplete download") }, {},
      { state: "failed", reason: "incomplete download" }, true],
    [{ tovik_sornik_begin: refuse("bad installer name") }, {}, { state: "failed", reason: "bad installer name" }, true],
    [{ tovik_sornik_chunk: refuse("no download in progress") }, {},
      { state: "failed", reason: "no download in progress" }, true],
    [{}, { status: 404 }, { state: "failed", reason: "download 404" }, true],
    [{}, { body: false }, { state: "failed", reason: "download 200" }, true],
    // The cancel's own refusal changes nothing.
    [{ tovik_sornik_cancel: refuse("state poisoned") }, { status: 500 }, { state: "failed", reason: "download 500" }, true],
  ];
  for (const [shell, options, expected, cancels] of cases) {
    const page = fakePage({ shell });
    const state = await install(page, { kind: "appimage" }, [bytes(10)], options);
    assert.deepEqual(state, { tovikSornikReply: 1, op: "state", key: "k", ...expected }, JSON.stringify(expected));
    assert.equal(page.commands().at(-1) === "tovik_sornik_cancel", cancels, JSON.stringify(expected));
  }
  const page = fakePage();
  await install(page, { kind: "appimage" }, [bytes(1)]);
  assert.deepEqual(page.calls.find((c) => c.cmd === "tovik_sornik_install").args, { kind: "appimage" });
  const noKind = fakePage();
  await install(noKind, {}, [bytes(1)]);
  assert.deepEqual(noKind.calls.find((c) => c.cmd === "tovik_sornik_install").args, { kind: null });
});

test("a cancel during the download ends it as cancelled and drops the shell's file", async () => {
  for (const abortable of [true, false]) {
    const page = fakePage({ abortable });
    page.response = (p) => response(p, [bytes(10)], { hold: true });
    page.request({ op: "install", key: "k", url: "https://app.tovik.localhost/dl/a.AppImage" });
    await until(() => page.reads.length === 2, "the held read");
    page.request({ op: "cancel", key: "other" });
    page.request({ op: "cancel", key: "k" });
    // Without an abort controller the held read still has to end.
    if (!abortable) page.release();
    await until(() => page.finalState("k"), "the cancelled state");
    const expected = abortable ? "The operation was aborted." : "cancelled";
    assert.deepEqual(page.finalState("k"), {
      tovikSornikReply: 1, op: "state", key: "k", state: "cancelled", reason: expected,
    });
    assert.deepEqual(page.commands(), ["tovik_sornik_begin", "tovik_sornik_cancel"]);
  }
});

test("a cancel once the download is done does not stop the install", async () => {
  for (const [answer, expected] of [
    [{ exit: 0, path: "/p" }, { state: "installed", path: "/p" }],
    [{ exit: 1 }, { state: "failed", reason: "installer exit 1" }],
    [() => Promise.reject("unknown package kind"), { state: "cancelled", reason: "unknown package kind" }],
  ]) {
    let finish;
    const page = fakePage({
      shell: { tovik_sornik_install: () => new Promise((resolve) => (finish = () => resolve(typeof answer === "function" ? answer() : answer))) },
    });
    page.response = (p) => response(p, [bytes(10)]);
    page.request({ op: "install", key: "k", url: "https://app.tovik.localhost/dl/a.AppImage" });
    await until(() => finish, "the install call");
    page.request({ op: "cancel", key: "k" });
    finish();
    await until(() => page.finalState("k"), "a final state");
    assert.deepEqual(page.finalState("k"), { tovikSornikReply: 1, op: "state", key: "k", ...expected });
  }
});

test("a second install under a running key takes the key over", async () => {
  const page = fakePage();
  let served = 0;
  page.response = (p) => response(p, [bytes(10)], { hold: served++ === 0 });
  page.request({ op: "install", key: "k", url: "https://app.tovik.localhost/dl/a.AppImage" });
  await until(() => page.reads.length === 2, "the first download's held read");
  page.request({ op: "install", key: "k", url: "https://app.tovik.localhost/dl/b.AppImage" });
  await until(() => page.states("k").some((s) => s.state === "installed"), "the second install");
  // The key is gone with the second job: the first can no longer be cancelled.
  page.request({ op: "cancel", key: "k" });
  await settled();
  assert.equal(page.aborted, false);
  page.release();
  await until(() => page.states("k").filter((s) => s.state === "installed").length === 2, "the first install");
});
