// The splash page's language rule, run from the page itself: its inline
// script is executed against a small stand-in of the document that starts
// as the page's own markup does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const sourceDir = process.env.TOVIK_SOURCE_DIR ?? fileURLToPath(new URL("../..", import.meta.url));
const html = readFileSync(join(sourceDir, "assets/splash.html"), "utf8");

function match(re, what) {
  const m = html.match(re);
  assert.ok(m, `splash.html has no ${what}`);
  return m[1];
}

const script = match(/<script>([\s\S]*?)<\/script>/, "inline script");
const initial = {
  lang: match(/<html lang="([^"]*)"/, "document language"),
  dir: match(/<html [^>]*dir="([^"]*)"/, "document direction"),
  title: match(/<title>([^<]*)<\/title>/, "title"),
  heading: match(/<h1 id="title">([^<]*)<\/h1>/, "heading"),
  subtitle: match(/id="subtitle">([^<]*)<\/div>/, "subtitle"),
};

// Runs the page's script once with the given page global and browser
// language; returns what the page shows afterwards.
function load({ tvLang, browserLang } = {}) {
  const root = { lang: initial.lang, dir: initial.dir };
  const elements = {
    title: { textContent: initial.heading },
    subtitle: { textContent: initial.subtitle },
  };
  const document = {
    documentElement: root,
    title: initial.title,
    getElementById: (id) => elements[id] ?? null,
  };
  const window = {};
  if (tvLang !== undefined) window.__TV_LANG = tvLang;
  const navigator = browserLang === undefined ? {} : { language: browserLang };
  vm.runInNewContext(script, { window, navigator, document });
  return {
    lang: root.lang,
    dir: root.dir,
    title: document.title,
    heading: elements.title.textContent,
    subtitle: elements.subtitle.textContent,
  };
}

const persian = {
  lang: "fa",
  dir: "rtl",
  title: "آموزش نوشتن ده انگشتی",
  heading: "آموزش نوشتن ده انگشتی",
  subtitle: "زیستبوم تویک",
};
const english = (lang, dir) => ({
  lang,
  dir,
  title: "Keyboard Typing Tutor",
  heading: "Keyboard Typing Tutor",
  subtitle: "Tovik",
});

test("the page is written in Persian, right to left", () => {
  assert.deepEqual(initial, persian);
});

test("language rule", async (t) => {
  const cases = [
    { name: "nothing set anywhere", env: {}, want: persian },
    { name: "empty page language, Persian browser", env: { tvLang: "", browserLang: "fa-IR" }, want: persian },
    { name: "page language fa wins over an English browser", env: { tvLang: "fa", browserLang: "en-US" }, want: persian },
    { name: "page language en", env: { tvLang: "en" }, want: english("en", "ltr") },
    { name: "page language ar stays right to left", env: { tvLang: "ar" }, want: english("ar", "rtl") },
    { name: "code with a region part", env: { tvLang: "de-AT" }, want: english("de", "ltr") },
    { name: "upper case is lowered", env: { tvLang: "EN_GB" }, want: english("en", "ltr") },
    { name: "Arabic with a region", env: { tvLang: "ar-EG" }, want: english("ar", "rtl") },
    { name: "Persian with a region", env: { tvLang: "FA-ir" }, want: persian },
    { name: "page language wins over the browser", env: { tvLang: "en", browserLang: "fa-IR" }, want: english("en", "ltr") },
    { name: "no page language: the browser decides", env: { browserLang: "fr-FR" }, want: english("fr", "ltr") },
    { name: "empty page and browser language", env: { tvLang: "", browserLang: "" }, want: persian },
    { name: "null page language", env: { tvLang: null, browserLang: "it" }, want: english("it", "ltr") },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(load(c.env), c.want));
  }
});
