// Catalogue install bridge: the family's catalogue panel ("sornik-desktop")
// lists the family's desktop programs and installs them by talking to an
// install bridge through window messages posted to its own window. In the
// desktop program this block is that bridge: it downloads a package inside
// the page (with the page's credentials, so the service's cookies apply),
// hands it to the shell in base64 chunks, reports progress, has the shell
// install it and reports the outcome; it also lists the installed programs
// and starts them.
(function () {
  "use strict";
  var path = window.location.pathname;
  if (path !== "/app/sornik-desktop" && path.indexOf("/app/sornik-desktop/") !== 0) return;
  if (!window.__TOVIK_SHELL__ && !window.__TOVIK_SHELL_INTERNALS__) return;

  // The service's registrable domain, written in by the program as a script
  // string when it builds the injected scripts. Left as it is here, it
  // matches no download address.
  var serviceDomain = "@@TOVIK_SERVICE_DOMAIN@@";
  var pageOrigin = window.location.origin;
  var URLParser = window.URL;

  // A chunk goes to the shell once this many bytes have gathered.
  var chunkBytes = 2097152;
  // Bytes turned into one run of characters at a time before encoding.
  var encodePiece = 32768;
  var progressEveryMs = 500;
  // How far the received size may be from the catalogue's.
  var sizeSlack = 4096;

  // Install jobs by the catalogue's key.
  var jobs = new Map();

  // Through the global page API when the page has it, else the shell's
  // internal interface; always a promise.
  function call(command, args) {
    try {
      var api = window.__TOVIK_SHELL__;
      if (api && api.core && typeof api.core.invoke === "function") {
        return Promise.resolve(api.core.invoke(command, args || {}));
      }
      var internals = window.__TOVIK_SHELL_INTERNALS__;
      if (internals && typeof internals.invoke === "function") {
        return Promise.resolve(internals.invoke(command, args || {}));
      }
    } catch (e) {
      return Promise.reject(e);
    }
    return Promise.reject(new Error("no shell"));
  }

  function reply(op, fields) {
    var message = { tovikSornikReply: 1, op: op };
    for (var name in fields) message[name] = fields[name];
    try {
      window.postMessage(message, pageOrigin);
    } catch (e) {
      // A page without an origin of its own cannot be answered.
    }
  }

  function reasonOf(error) {
    return error && error.message ? error.message : String(error);
  }

  function escapeRegExp(text) {
    return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  }

  // https on the service's domain or a sub-domain of it, on the default port
  // and without user information.
  var tovikAddress = serviceDomain
    ? new RegExp("^https://([a-z0-9-]+\\.)*" + escapeRegExp(serviceDomain) + "/", "i")
    : null;
  function isTovikAddress(address) {
    return !!tovikAddress && tovikAddress.test(address);
  }

  function resolve(url) {
    try {
      return new URLParser(url, window.location.href).href;
    } catch (e) {
      return url;
    }
  }

  // The address's last path segment, percent-decoded; the key with ".exe"
  // when the address ends in "/". Throws when the segment cannot be decoded.
  function fileNameOf(address, key) {
    var beforeQuery = address.split("?")[0];
    var segment = beforeQuery.slice(beforeQuery.lastIndexOf("/") + 1);
    return segment ? decodeURIComponent(segment) : key + ".exe";
  }

  function expectedTotal(response, size) {
    var announced = Number(response.headers.get("content-length"));
    if (Number.isFinite(announced) && announced > 0) return announced;
    return typeof size === "number" && size !== 0 ? size : 0;
  }

  function base64Of(bytes) {
    var text = "";
    for (var at = 0; at < bytes.length; at += encodePiece) {
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + encodePiece));
    }
    // Encoded as a whole: pieces encoded one by one would carry padding in
    // the middle.
    return window.btoa(text);
  }

  function joined(pieces, length) {
    var block = new Uint8Array(length);
    var at = 0;
    for (var i = 0; i < pieces.length; i++) {
      block.set(pieces[i], at);
      at += pieces[i].length;
    }
    return block;
  }

  // Reads the body, handing each 2 MiB gathered (and the rest at the end) to
  // the shell, one chunk after the other; gives the bytes received. Progress
  // is measured from `since` (when the response came).
  async function stream(job, key, reader, total, since) {
    var pieces = [];
    var gathered = 0;
    var received = 0;
    var lastAt = since;
    var lastReceived = 0;
    async function send() {
      if (gathered === 0) return;
      var block = joined(pieces, gathered);
      pieces = [];
      gathered = 0;
      await call("tovik_sornik_chunk", { data: base64Of(block) });
    }
    for (;;) {
      var read = await reader.read();
      if (job.cancelled) throw new Error("cancelled");
      if (read.done) {
        await send();
        return received;
      }
      var piece = read.value;
      pieces.push(piece);
      gathered += piece.length;
      received += piece.length;
      var now = Date.now();
      if (now - lastAt >= progressEveryMs) {
        var rate = ((received - lastReceived) * 1000) / (now - lastAt);
        reply("progress", { key: key, received: received, total: total, rate: rate });
        lastAt = now;
        lastReceived = received;
      }
      if (gathered >= chunkBytes) await send();
    }
  }

  async function download(job, m, address) {
    reply("state", { key: m.key, state: "downloading" });
    var response = await window.fetch(address, {
      credentials: "include",
      signal: job.controller ? job.controller.signal : undefined,
    });
    if (!response.ok || !response.body) throw new Error("download " + response.status);
    var total = expectedTotal(response, m.size);
    var since = Date.now();
    await call("tovik_sornik_begin", { filename: job.fileName, total: total || null });
    var received = await stream(job, m.key, response.body.getReader(), total, since);
    reply("progress", { key: m.key, received: received, total: total || received, rate: 0 });
    reply("state", { key: m.key, state: "verifying" });
    // A size of 0 means the catalogue does not know it.
    if (typeof m.size === "number" && m.size !== 0 && Math.abs(received - m.size) > sizeSlack) {
      throw new Error("size differs from the catalogue");
    }
    reply("state", { key: m.key, state: "installing" });
    return call("tovik_sornik_install", { kind: m.kind === undefined ? null : m.kind });
  }

  async function install(m) {
    var address = resolve(m.url == null ? "" : String(m.url));
    if (!isTovikAddress(address)) {
      reply("state", { key: m.key, state: "failed", reason: "not a Tovik address" });
      return;
    }
    var job = { cancelled: false, controller: null, fileName: "" };
    if (typeof window.AbortController === "function") job.controller = new window.AbortController();
    jobs.set(m.key, job);
    try {
      job.fileName = fileNameOf(address, m.key);
    } catch (e) {
      // A broken percent escape names no file.
      jobs.delete(m.key);
      reply("state", { key: m.key, state: "failed", reason: "bad file name" });
      return;
    }
    var answer;
    try {
      answer = await download(job, m, address);
    } catch (error) {
      var cancelled = job.cancelled;
      jobs.delete(m.key);
      call("tovik_sornik_cancel", {}).catch(function () {});
      reply("state", { key: m.key, state: cancelled ? "cancelled" : "failed", reason: reasonOf(error) });
      return;
    }
    jobs.delete(m.key);
    if (answer && typeof answer === "object" && answer.exit === 0) {
      reply("state", { key: m.key, state: "installed", path: answer.path === undefined ? "" : answer.path });
    } else {
      var exit = answer && answer.exit !== undefined && answer.exit !== null ? answer.exit : "?";
      reply("state", { key: m.key, state: "failed", reason: "installer exit " + exit });
    }
  }

  function cancel(m) {
    var job = jobs.get(m.key);
    if (!job) return;
    job.cancelled = true;
    if (job.controller) {
      try {
        job.controller.abort();
      } catch (e) {
        // Nothing left to abort.
      }
    }
  }

  function listInstalled(m) {
    call("tovik_sornik_installed", {}).then(
      function (apps) {
        reply("installed", { id: m.id, apps: apps == null ? [] : apps });
      },
      function () {
        reply("installed", { id: m.id, apps: [] });
      });
  }

  function launch(m) {
    call("tovik_sornik_launch", { path: m.path === undefined ? "" : String(m.path) }).then(
      function () {
        reply("launched", { id: m.id });
      },
      function (error) {
        reply("launched", { id: m.id, error: reasonOf(error) });
      });
  }

  window.addEventListener("message", function (event) {
    var m = event.data;
    // Only what the page posted to its own window.
    if (event.source !== window || !m || m.tovikSornik !== 1) return;
    switch (m.op) {
      case "hello":
        reply("hello", { ok: true });
        break;
      case "installed":
        listInstalled(m);
        break;
      case "launch":
        launch(m);
        break;
      case "cancel":
        cancel(m);
        break;
      case "install":
        install(m);
        break;
    }
  });
  reply("hello", { ok: true });
})();
