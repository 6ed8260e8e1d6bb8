// Splash-ready: tells the shell that the top-level page has loaded and painted,
// so that the splash can give way to the main window. Most panels know nothing
// of the desktop, so the shell makes this call for them. A page that draws its
// first real screen later opts out with
//   <meta name="tovik-splash" content="manual">
// and invokes tovik_app_ready itself when that screen is up.
(function () {
  var shell = window.__TOVIK_SHELL_INTERNALS__;
  if (!shell || typeof shell.invoke !== "function") return;
  if (window.top !== window) return;
  var invoke = shell.invoke;

  // Read at load time, so a tag that the page's own scripts add before the
  // load event counts too. Both attributes must match exactly.
  function optedOut() {
    var metas = document.getElementsByTagName("meta");
    for (var i = 0; i < metas.length; i++) {
      if (metas[i].getAttribute("name") === "tovik-splash" &&
          metas[i].getAttribute("content") === "manual") {
        return true;
      }
    }
    return false;
  }

  function reportReady() {
    try {
      var answer = invoke.call(shell, "tovik_app_ready", {});
      if (answer && typeof answer.then === "function") {
        // Refused outside the app's own page: the watchdog's time limit
        // shows the main window then.
        answer.then(undefined, function () {});
      }
    } catch (e) {
      // Nothing to report to: the page must not see the shell's failures.
    }
  }

  // One animation frame, then a short delay, so that the first paint of the
  // loaded page is done before the splash goes. The main window loads hidden,
  // and WebKit runs no animation frames for a hidden page: there the frame
  // would never come, so only the delay is kept (the page paints when the
  // window is shown).
  function readyStep() {
    if (optedOut()) return;
    if (document.visibilityState === "hidden") {
      window.setTimeout(reportReady, 120);
      return;
    }
    window.requestAnimationFrame(function () {
      window.setTimeout(reportReady, 120);
    });
  }

  if (document.readyState === "complete") {
    readyStep();
  } else {
    window.addEventListener("load", function onLoad() {
      window.removeEventListener("load", onLoad);
      readyStep();
    });
  }
})();
