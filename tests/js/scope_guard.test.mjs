// The launcher scope guard block: the pure target function over the cases
// that matter, and the bounce counting against a fake window, with a working
// session storage, one that throws, and none at all.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const source = readFileSync(new URL("../../page-scripts/scope_guard.js", import.meta.url), "utf8");

const origin = "https://app.tovik.localhost";
const S = origin + "/app/typing?standalone=1&sv=2.5.0.18";

// A fake session storage; `fail` names the operation that throws: "get",
// "set" or "access" (reading window.sessionStorage itself).
function fakeStorage(fail) {
  const items = new Map();
  return {
    items,
    fail,
    getItem(key) {
      if (fail === "get") throw new Error("SecurityError");
      return items.has(key) ? items.get(key) : null;
    },
    setItem(key, value) {
      if (fail === "set") throw new Error("QuotaExceededError");
      items.set(key, String(value));
    },
  };
}

// A fake top-level window on `href`. The clock and the storage are shared by
// the landings of one test, as they are by the documents of one window.
function fakeWindow({ href, start = S, referrer = "", storage, clock, inner = false, replaceThrows = false }) {
  const replaced = [];
  const win = {
    URL,
    Date: { now: () => clock.now },
    location: {
      href,
      replace(address) {
        if (replaceThrows) throw new Error("navigation refused");
        replaced.push(address);
      },
    },
    document: { referrer },
  };
  // "absent": no global at all.
  if (start !== "absent") win.__TV_PANEL_URL = start;
  Object.defineProperty(win, "sessionStorage", {
    get() {
      if (!storage || storage.fail === "access") throw new Error("SecurityError");
      return storage;
    },
  });
  win.window = win;
  win.top = inner ? {} : win;
  return { win, replaced, run: () => vm.runInNewContext(source, win) };
}

// The target function as a page sees it.
const target = (() => {
  const page = fakeWindow({ href: origin + "/app/typing", storage: fakeStorage(), clock: { now: 0 } });
  page.run();
  return page.win.__tvScopeTarget;
})();

test("the target function sends launcher landings back and leaves the rest alone", () => {
  const cases = [
    // [here, referrer, start, expected]
    [origin + "/", "", S, S],
    [origin, "", S, S],
    [origin + "/index.html", "", S, S],
    [origin + "/index.htm", "", S, S],
    [origin + "/home", "", S, S],
    [origin + "/?x=1#top", "", S, S],
    [origin + "/home/", "", S, ""],
    [origin + "/Home", "", S, ""],
    // Sign-in and hand-off routes, by their keys, with any value.
    ...["auth", "next", "redirect", "share", "tovik_sso", "signin", "login", "ticket"].map((k) => [
      origin + "/?" + k + "=x", "", S, ""]),
    [origin + "/?ticket", "", S, ""],
    [origin + "/?a=1&next=", "", S, ""],
    [origin + "/api/sso/session?ticket=t&next=%2Fapp%2Ftyping", "", S, ""],
    [origin + "/?Ticket=1", "", S, S],
    // The own panel and what lies under it.
    [origin + "/app/typing", origin + "/", S, ""],
    [origin + "/app/typing/", origin + "/", S, ""],
    [origin + "/app/typing/lesson/3?x", origin + "/", S, ""],
    [origin + "/app/typingx", "", S, ""],
    [origin + "/app/typingx", origin + "/", S, S],
    [origin + "/app/other", origin + "/", S, S],
    [origin + "/app/other", origin + "/home?from=x", S, S],
    [origin + "/app/other", origin + "/app/typing", S, ""],
    [origin + "/app/other", "https://other.tovik.localhost/", S, ""],
    [origin + "/app/other", "not an address", S, ""],
    // Another host, scheme or port, whatever the path.
    ["https://other.tovik.localhost/", "", S, ""],
    ["http://app.tovik.localhost/", "", S, ""],
    [origin + ":8443/", "", S, ""],
    // Start addresses that are no panel page, and the browser panel.
    [origin + "/", "", origin + "/", ""],
    [origin + "/", "", origin + "/app/", ""],
    [origin + "/", "", origin + "/apps/typing", ""],
    [origin + "/", "", origin + "/app/browser?x=1", ""],
    [origin + "/", "", origin + "/app/browserx", origin + "/app/browserx"],
    // The start address as the parser writes it out.
    ["https://APP.tovik.localhost/", "", "HTTPS://App.Tovik.Localhost/app/typing", origin + "/app/typing"],
    // Texts that do not parse.
    ["not an address", "", S, ""],
    [origin + "/", "", "not an address", ""],
    ["", "", "", ""],
  ];
  for (const [here, ref, start, expected] of cases) {
    assert.equal(target(start, here, ref), expected, `${here} from ${ref || "-"} with start ${start}`);
  }
  assert.doesNotThrow(() => target(undefined, null, {}));
  assert.equal(target(undefined, null, {}), "");
});

test("four quick landings make three bounces; the count starts again after 15 s", () => {
  const storage = fakeStorage();
  const clock = { now: 1_000_000 };
  const land = () => {
    const page = fakeWindow({ href: origin + "/", storage, clock });
    page.run();
    return page.replaced;
  };
  assert.deepEqual(land(), [S]);
  assert.equal(storage.items.get("tovik.scope.bounce"), '{"n":1,"t":1000000}');
  clock.now += 14_999;
  assert.deepEqual(land(), [S]);
  clock.now += 14_999;
  assert.deepEqual(land(), [S]);
  assert.equal(storage.items.get("tovik.scope.bounce"), '{"n":3,"t":1029998}');
  clock.now += 1000;
  assert.deepEqual(land(), [], "the fourth landing stays");
  assert.equal(storage.items.get("tovik.scope.bounce"), '{"n":3,"t":1029998}', "a refused bounce writes nothing");
  clock.now = 1_029_998 + 15_000;
  assert.deepEqual(land(), [S]);
  assert.equal(storage.items.get("tovik.scope.bounce"), '{"n":1,"t":1044998}');
});

test("stored values that are no recent bounce record count as none", () => {
  const clock = { now: 50_000 };
  for (const stored of ['{"n":3}', '{"n":3,"t":"49000"}', '{"n":"3","t":49000}', "[3]", "null", "7",
                        '{"n":3,"t":35000}']) {
    const storage = fakeStorage();
    storage.items.set("tovik.scope.bounce", stored);
    const page = fakeWindow({ href: origin + "/", storage, clock });
    page.run();
    assert.deepEqual(page.replaced, [S], stored);
    assert.equal(storage.items.get("tovik.scope.bounce"), '{"n":1,"t":50000}', stored);
  }
  // n is read as a 32-bit integer.
  const storage = fakeStorage();
  storage.items.set("tovik.scope.bounce", '{"n":2.9,"t":49000}');
  const page = fakeWindow({ href: origin + "/", storage, clock });
  page.run();
  assert.equal(storage.items.get("tovik.scope.bounce"), '{"n":3,"t":50000}');
});

test("without usable storage the count travels in the address as tvb", () => {
  const clock = { now: 0 };
  const notJson = fakeStorage();
  notJson.items.set("tovik.scope.bounce", "{not json");
  for (const storage of [undefined, fakeStorage("access"), fakeStorage("get"), fakeStorage("set"), notJson]) {
    const label = storage ? storage.fail || "not json" : "none";
    const land = (href) => {
      const page = fakeWindow({ href, storage, clock });
      page.run();
      return page.replaced;
    };
    assert.deepEqual(land(origin + "/"), [S + "&tvb=1"], label);
    assert.deepEqual(land(origin + "/?tvb=1"), [S + "&tvb=2"], label);
    assert.deepEqual(land(origin + "/?a=b&tvb=2"), [], label);
    assert.deepEqual(land(origin + "/?tvb=7#x"), [], label);
    // Only "?" or "&" directly before the key, and at least one digit.
    assert.deepEqual(land(origin + "/?xtvb=5"), [S + "&tvb=1"], label);
    assert.deepEqual(land(origin + "/?tvb=&tvb=3"), [], label);
  }
  // An existing tvb of the start address is replaced, not repeated.
  const page = fakeWindow({ href: origin + "/?tvb=1", start: origin + "/app/typing?tvb=9&a=1", clock });
  page.run();
  assert.deepEqual(page.replaced, [origin + "/app/typing?tvb=2&a=1"]);
});

test("inner frames, a missing start address and a second run do nothing", () => {
  const clock = { now: 0 };
  const inner = fakeWindow({ href: origin + "/", storage: fakeStorage(), clock, inner: true });
  inner.run();
  assert.deepEqual(inner.replaced, []);
  assert.equal(typeof inner.win.__tvScopeTarget, "function", "published in every frame");
  assert.equal(inner.win.__TV_SCOPE_GUARD__, true);

  for (const start of ["absent", "", 42, null]) {
    const page = fakeWindow({ href: origin + "/", start, storage: fakeStorage(), clock });
    page.run();
    assert.deepEqual(page.replaced, [], String(start));
  }

  const twice = fakeWindow({ href: origin + "/", storage: fakeStorage(), clock });
  twice.run();
  twice.run();
  assert.deepEqual(twice.replaced, [S]);
});

test("failures stay inside the block", () => {
  const clock = { now: 0 };
  const refusing = fakeWindow({ href: origin + "/", storage: fakeStorage(), clock, replaceThrows: true });
  assert.doesNotThrow(() => refusing.run());

  const page = fakeWindow({ href: origin + "/app/other", storage: fakeStorage(), clock });
  Object.defineProperty(page.win.document, "referrer", {
    get() {
      throw new Error("no referrer");
    },
  });
  assert.doesNotThrow(() => page.run());
  assert.deepEqual(page.replaced, [], "an unreadable referrer counts as none");
});
