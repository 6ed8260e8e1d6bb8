// Launcher scope guard: the service's host serves the family's launcher at
// its root, and applications on the same host sometimes send the window
// there (a call that returns to "/" when it ends, a sign-in guard writing a
// root-relative address). A desktop window shows one panel only, so when the
// top frame lands on the launcher's entry page, or on a page that the entry
// page opened, the window goes back to its start address (__TV_PANEL_URL).
// It gives up after a few quick bounces, so that a start address that itself
// leads to the launcher cannot make the window bounce for ever.
(function () {
  "use strict";
  try {
    if (window.__TV_SCOPE_GUARD__) return;
    window.__TV_SCOPE_GUARD__ = true;
  } catch (e) {
    return;
  }

  var URLParser = window.URL;
  // Query keys of sign-in and hand-off routes, which lead back to the panel
  // by themselves.
  var keepKeys = ["auth", "next", "redirect", "share", "tovik_sso", "signin", "login", "ticket"];
  var launcherPaths = ["", "/", "/index.html", "/index.htm", "/home"];
  var browserPanel = "/app/browser";
  var bounceKey = "tovik.scope.bounce";
  var mostBounces = 3;
  var bounceWindowMs = 15000;
  var mostAddressBounces = 2;

  function parse(text) {
    try {
      return new URLParser(text);
    } catch (e) {
      return null;
    }
  }

  function sameOrigin(a, b) {
    return a.protocol === b.protocol && a.host === b.host;
  }

  function isLauncherPath(path) {
    return launcherPaths.indexOf(path) >= 0;
  }

  // The address to send the window back to, or "" to leave it where it is.
  // No side effects; published for pages and checks.
  function scopeTarget(startStr, hereStr, refStr) {
    try {
      var start = parse(startStr);
      var here = parse(hereStr);
      if (!start || !here) return "";
      // Another host is not ours to judge.
      if (!sameOrigin(start, here)) return "";
      var panel = /^\/app\/[^\/]+/.exec(start.pathname);
      if (!panel) return "";
      var ownPath = panel[0];
      // The browser panel may open anything.
      if (ownPath === browserPanel) return "";
      if (here.pathname === ownPath || here.pathname.indexOf(ownPath + "/") === 0) return "";
      for (var i = 0; i < keepKeys.length; i++) {
        if (here.searchParams.has(keepKeys[i])) return "";
      }
      if (isLauncherPath(here.pathname)) return start.href;
      // A page the launcher's entry page opened belongs to the launcher,
      // whatever panel it names; a link from the panel itself does not.
      if (refStr) {
        var ref = parse(refStr);
        if (ref && sameOrigin(ref, start) && isLauncherPath(ref.pathname)) return start.href;
      }
      return "";
    } catch (e) {
      return "";
    }
  }

  // Bounces recorded in session storage (which belongs to the window and the
  // origin, so the count outlives the navigations); throws when the storage
  // cannot be used.
  function bounceWithStorage(target) {
    var storage = window.sessionStorage;
    var now = Date.now();
    var count = 0;
    var stored = storage.getItem(bounceKey);
    if (stored !== null) {
      var record = JSON.parse(stored);
      if (record && typeof record === "object" && typeof record.t === "number" &&
          now - record.t < bounceWindowMs && typeof record.n === "number") {
        count = record.n | 0;
      }
    }
    if (count >= mostBounces) return;
    storage.setItem(bounceKey, JSON.stringify({ n: count + 1, t: now }));
    window.location.replace(target);
  }

  // Without storage the count travels in the address, as the query key tvb.
  function bounceWithAddress(here, target) {
    var seen = /[?&]tvb=(\d+)/.exec(here);
    var count = seen ? parseInt(seen[1], 10) | 0 : 0;
    if (count >= mostAddressBounces) return;
    var next = new URLParser(target);
    next.searchParams.set("tvb", String(count + 1));
    window.location.replace(next.href);
  }

  try {
    window.__tvScopeTarget = scopeTarget;
    if (window.top !== window) return;
    var start = window.__TV_PANEL_URL;
    if (typeof start !== "string" || !start) return;
    var here = String(window.location.href);
    var referrer = "";
    try {
      referrer = String(window.document.referrer || "");
    } catch (e) {
      referrer = "";
    }
    var target = scopeTarget(start, here, referrer);
    if (!target) return;
    try {
      bounceWithStorage(target);
    } catch (e) {
      bounceWithAddress(here, target);
    }
  } catch (e) {
    // The guard never breaks a page.
  }
})();
