// Desktop bridge: the family's panels speak through the frame above them,
// posting "tovik.tts.*" messages to their parent and falling back to the
// browser's web speech when nobody answers a ping. In the desktop program the
// panel is the top frame, so its parent is its own window: this block listens
// there and answers with the shell's native speech commands, so that a panel
// speaks through the desktop without any change. It also marks the page as
// running in the desktop program (__TOVIK_DESKTOP__).
(function () {
  "use strict";
  if (window.__TOVIK_DESKTOP_BRIDGE_INSTALLED__) return;
  window.__TOVIK_DESKTOP_BRIDGE_INSTALLED__ = true;
  window.__TOVIK_DESKTOP__ = true;

  // The service's registrable domain, written in by the program as a script
  // string when it builds the injected scripts. Left as it is here, it
  // matches no host name.
  var serviceDomain = "@@TOVIK_SERVICE_DOMAIN@@";
  var ownOrigin = window.location.origin;
  var URLParser = window.URL;
  // In the page's string units (UTF-16 code units).
  var longestText = 400;

  // Per document: whether the probe was started, and what it answered.
  var probeStarted = false;
  var speechAvailable = false;

  // Only through the global page API; the shell's internal interface is not
  // this block's to use. Nothing (no promise) when the API is missing or the
  // call throws.
  function nativeCall(command, args) {
    var api = window.__TOVIK_SHELL__;
    if (!api || !api.core || typeof api.core.invoke !== "function") return undefined;
    try {
      return api.core.invoke(command, args);
    } catch (e) {
      return undefined;
    }
  }

  // A refused command is not the page's business: the panel already sees the
  // lack of native speech as a ping without a pong.
  function callAndForget(command, args) {
    var answer = nativeCall(command, args);
    if (answer && typeof answer.then === "function") answer.then(undefined, function () {});
  }

  // Asks the shell once per document whether native speech works and hands
  // the answer to `then`. Asked again, even while the first answer is still
  // on its way, it answers at once with what it knows, which until then is
  // false.
  function probe(then) {
    if (probeStarted) {
      then(speechAvailable);
      return;
    }
    probeStarted = true;
    var answer = nativeCall("tts_available", {});
    if (!answer || typeof answer.then !== "function") {
      speechAvailable = false;
      then(false);
      return;
    }
    answer.then(
      function (available) {
        speechAvailable = !!available;
        then(speechAvailable);
      },
      function () {
        speechAvailable = false;
        then(false);
      });
  }

  function endsWith(text, tail) {
    return text.length >= tail.length && text.slice(text.length - tail.length) === tail;
  }

  // The page itself; the service's domain and its sub-domains, and this
  // machine, with any scheme and port. An origin that does not parse
  // ("null") only as the page's own.
  function trustedSender(origin) {
    if (typeof origin !== "string") return false;
    if (origin === ownOrigin) return true;
    var host;
    try {
      host = new URLParser(origin).hostname;
    } catch (e) {
      return false;
    }
    if (host === "localhost" || host === "127.0.0.1") return true;
    // An empty domain would let every host-less address in.
    if (!serviceDomain) return false;
    return host === serviceDomain || endsWith(host, "." + serviceDomain);
  }

  // The first 400 units, without leaving half of a surrogate pair at the
  // end: the shell reads the call as JSON and refuses a lone surrogate, which
  // would drop the whole text.
  function cutText(text) {
    if (text.length <= longestText) return text;
    var end = longestText;
    var last = text.charCodeAt(end - 1);
    if (last >= 0xd800 && last <= 0xdbff) end--;
    return text.slice(0, end);
  }

  function speak(data) {
    var text = cutText(typeof data.text === "string" ? data.text : "").trim();
    if (!text) return;
    var lang = typeof data.lang === "string" ? data.lang : "fa-IR";
    var rate = typeof data.rate === "number" && data.rate > 0 && data.rate <= 2 ? data.rate : 1.0;
    probe(function (available) {
      // Without native speech the panel, unanswered, uses its web speech.
      if (available) callAndForget("tts_speak", { text: text, lang: lang, rate: rate });
    });
  }

  function stop() {
    if (speechAvailable) callAndForget("tts_stop", {});
  }

  function ping(event) {
    probe(function (available) {
      if (!available) return;
      var target = event.source || window;
      // A sender without an origin of its own can only be addressed as any.
      var targetOrigin = event.origin === "null" ? "*" : event.origin;
      try {
        target.postMessage({ type: "tovik.tts.pong" }, targetOrigin);
      } catch (e) {
        // The sender went away; there is nobody left to tell.
      }
    });
  }

  window.addEventListener("message", function (event) {
    var data = event.data;
    if (!data || typeof data.type !== "string" || data.type.indexOf("tovik.tts.") !== 0) return;
    if (!trustedSender(event.origin)) return;
    if (data.type === "tovik.tts.speak") {
      speak(data);
    } else if (data.type === "tovik.tts.stop") {
      stop();
    } else if (data.type === "tovik.tts.ping") {
      ping(event);
    }
    // Any other "tovik.tts." type, the bridge's own pong among them, is not
    // for the bridge.
  });
})();
