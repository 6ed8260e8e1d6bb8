// The global page API object of the shell: command calls and events. Works
// through the internal interface, which the shell injects right after this.
(function () {
  "use strict";
  if (window.__TOVIK_SHELL__) return;
  function internals() {
    return window.__TOVIK_SHELL_INTERNALS__;
  }
  function invoke(cmd, args) {
    return internals().invoke(cmd, args);
  }

  // Starts delivering `event` to `handler`; resolves with a function that
  // stops it.
  function listen(event, handler) {
    var inner = internals();
    var id = inner.addListener(handler);
    return invoke("plugin:event|listen", { event: event, handler: id }).then(function (eventId) {
      return function () { return unlisten(event, eventId); };
    }, function (error) {
      inner.removeListener(id);
      throw error;
    });
  }

  function unlisten(event, eventId) {
    internals().removeListener(eventId);
    return invoke("plugin:event|unlisten", { event: event, eventId: eventId });
  }

  function emit(event, payload) {
    return invoke("plugin:event|emit", { event: event, payload: payload === undefined ? null : payload });
  }

  function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", {
      target: target, event: event, payload: payload === undefined ? null : payload,
    });
  }

  Object.defineProperty(window, "__TOVIK_SHELL__", {
    value: Object.freeze({
      core: Object.freeze({ invoke: invoke }),
      event: Object.freeze({ listen: listen, unlisten: unlisten, emit: emit, emitTo: emitTo }),
    }),
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();
