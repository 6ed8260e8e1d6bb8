// What the stand-in's pages share; a page loads it before its own script:
//   <script src="/app/stand-in.js"></script>
const standIn = {
  // Posts {page, href, ...body} to the stand-in's "/report". Settles once
  // sent; never rejects.
  report(page, body) {
    return fetch("/report", { method: "POST", headers: { "content-type": "text/plain" },
      body: JSON.stringify(Object.assign({ page, href: location.href }, body)) }).catch(() => {});
  },

  // A call of the page API: {ok: value}, or {err: text} with the text the
  // call was refused with.
  async invoke(command, args) {
    try {
      return { ok: await window.__TOVIK_SHELL__.core.invoke(command, args || {}) };
    } catch (e) {
      return { err: typeof e === "string" ? e : String((e && e.message) || e) };
    }
  },

  // A global the program gives its pages, or null where there is none.
  given(name) {
    return window[name] === undefined ? null : window[name];
  },
};
