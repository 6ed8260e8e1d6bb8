// The shell's internal page interface, injected into the top frame of every
// page before the page's own scripts. The key below is written in per web view
// by the shell; calls without it are refused, so inner frames of other origins
// (which can reach window.webkit.messageHandlers too) cannot call commands.
(function () {
  "use strict";
  if (window.__TOVIK_SHELL_INTERNALS__) return;
  var key = "@@TOVIK_IPC_KEY@@";
  var handler = window.webkit.messageHandlers.tovikIpc;
  var post = handler.postMessage.bind(handler);
  var isView = ArrayBuffer.isView;
  var parse = JSON.parse;
  var stringify = JSON.stringify;
  var fromCharCode = String.fromCharCode;
  var keys = Object.keys;
  var getPrototypeOf = Object.getPrototypeOf;
  var objectPrototype = Object.prototype;
  var create = Object.create;
  var PromiseType = Promise;
  var reject = Promise.reject.bind(Promise);
  var then = Function.prototype.call.bind(Promise.prototype.then);
  var listeners = create(null);
  var nextListenerId = 1;

  // A reply is "1" followed by the JSON result, or "0" followed by the error
  // text.
  function settle(reply) {
    if (typeof reply !== "string") throw "invalid reply from the shell";
    if (reply.charCodeAt(0) === 49) return reply.length > 1 ? parse(reply.slice(1)) : null;
    throw reply.slice(1);
  }

  // The message channel carries no ArrayBuffers, so bytes travel as a string
  // with one code unit (0..255) per byte.
  function latin1(bytes) {
    var parts = [];
    for (var i = 0; i < bytes.length; i += 8192) {
      parts.push(fromCharCode.apply(null, bytes.subarray(i, i + 8192)));
    }
    return parts.join("");
  }

  // Long string arguments of a plain object travel beside its JSON text
  // rather than inside it, which spares both ends escaping and scanning
  // them: as a list of names and texts, name after text, since the names are
  // page texts like any other. The shell puts them back under their names.
  var LONG = 65536;
  function longStrings(args) {
    if (args === null || typeof args !== "object" || getPrototypeOf(args) !== objectPrototype ||
        typeof args.toJSON === "function") {
      return null;
    }
    var names = keys(args), found = null;
    for (var i = 0; i < names.length; i++) {
      // A key "__proto__" would not survive as a key on the way; such
      // arguments go as plain JSON text.
      if (names[i] === "__proto__") return null;
      var value = args[names[i]];
      if (typeof value === "string" && value.length >= LONG) (found || (found = create(null)))[names[i]] = true;
    }
    return found;
  }

  // A call travels as one string, the key, the JSON text of the arguments, a
  // NUL and the command name: JSON text holds no raw NUL, so the shell splits
  // it without any escaping, and one string crosses to the shell faster than
  // an object it reads property by property. Bytes, and long strings that
  // travel beside the JSON text, go in an object.
  function message(cmd, args) {
    if (args instanceof ArrayBuffer) return { k: key, c: cmd, b: latin1(new Uint8Array(args)) };
    if (isView(args)) {
      return { k: key, c: cmd, b: latin1(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
    }
    var long = longStrings(args);
    if (long === null) return key + stringify(args === undefined ? {} : args) + "\u0000" + cmd;
    var rest = {}, beside = [], names = keys(args);
    for (var i = 0; i < names.length; i++) {
      var name = names[i];
      if (long[name] === true) {
        beside[beside.length] = name;
        beside[beside.length] = args[name];
      } else {
        rest[name] = args[name];
      }
    }
    return { k: key, c: cmd, p: stringify(rest), s: beside };
  }

  // A call fails with plain text, also where the channel or the arguments
  // threw an exception.
  function errorText(e) {
    return typeof e === "string" ? e : String(e && e.message !== undefined ? e.message : e);
  }

  // At most this many calls are with the shell at a time. Later ones wait
  // here, in the page, and go out one by one as answers come back: a page
  // that calls in a loop fills its own memory, not the shell's queue of
  // messages, which then still answers everything else (a navigation, the
  // other windows) at once.
  //
  // Once a page has been left (kept for going back, or on its way out),
  // what waits stays here; it goes out if the page is shown again.
  var MAX_IN_FLIGHT = 64;
  var inFlight = 0;
  var firstWaiting = null, lastWaiting = null;
  var left = false;

  function sendWaiting() {
    while (!left && inFlight < MAX_IN_FLIGHT && firstWaiting !== null) {
      var next = firstWaiting;
      firstWaiting = next.next;
      if (firstWaiting === null) lastWaiting = null;
      then(send(next.message), next.resolve, next.reject);
    }
  }

  function finished() {
    inFlight--;
    sendWaiting();
  }

  window.addEventListener("pagehide", function () { left = true; }, true);
  window.addEventListener("pageshow", function () { left = false; sendWaiting(); }, true);

  function send(msg) {
    inFlight++;
    var sent;
    try {
      sent = post(msg);
    } catch (e) {
      finished();
      return reject(errorText(e));
    }
    return then(sent, function (reply) { finished(); return settle(reply); },
                function (e) { finished(); throw errorText(e); });
  }

  function invoke(cmd, args) {
    var msg;
    try {
      msg = message(String(cmd), args);
    } catch (e) {
      return reject(errorText(e));
    }
    if (inFlight < MAX_IN_FLIGHT && firstWaiting === null) return send(msg);
    return new PromiseType(function (resolve, rejectCall) {
      var entry = { message: msg, resolve: resolve, reject: rejectCall, next: null };
      if (lastWaiting === null) firstWaiting = entry;
      else lastWaiting.next = entry;
      lastWaiting = entry;
    });
  }

  function addListener(handler) {
    var id = nextListenerId++;
    listeners[id] = handler;
    return id;
  }

  // Called by the shell with an event for a listener registered here.
  function dispatch(id, event) {
    var handler = listeners[id];
    if (typeof handler === "function") {
      try { handler(event); } catch (e) { setTimeout(function () { throw e; }); }
    }
  }

  function removeListener(id) {
    delete listeners[id];
  }

  Object.defineProperty(window, "__TOVIK_SHELL_INTERNALS__", {
    value: Object.freeze({
      invoke: invoke,
      addListener: addListener,
      removeListener: removeListener,
      dispatch: dispatch,
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
