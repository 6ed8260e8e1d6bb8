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
  var listeners = Object.create(null);
  var nextListenerId = 1;

  // A reply is "1" followed by the JSON result, or "0" followed by the error
  // text.
  function settle(reply) {
    if (typeof reply !== "string") throw "invalid reply from the shell";
    if (reply.charCodeAt(0) === 49) return reply.length > 1 ? parse(reply.slice(1)) : null;
    throw reply.slice(1);
  }

  function invoke(cmd, args) {
    var payload;
    try {
      if (args instanceof ArrayBuffer) {
        payload = args;
      } else if (isView(args)) {
        payload = args.buffer.slice(args.byteOffset, args.byteOffset + args.byteLength);
      } else {
        payload = stringify(args === undefined ? {} : args);
      }
      return post({ k: key, c: String(cmd), p: payload }).then(settle, function (e) {
        throw typeof e === "string" ? e : String(e && e.message !== undefined ? e.message : e);
      });
    } catch (e) {
      return Promise.reject(typeof e === "string" ? e : String(e && e.message !== undefined ? e.message : e));
    }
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
