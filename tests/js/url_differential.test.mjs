// Differential test of our URL parser (through the url_probe test tool)
// against node's URL on a few thousand generated inputs: both must give the
// same href, or both refuse. The only disagreements allowed are the known
// categories below, each checked by its own rule, not by a loose match.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";

const binaryDir = process.env.TOVIK_BINARY_DIR;
const probe = binaryDir && path.join(binaryDir, "window-shell", "url_probe");
const INPUTS = Number(process.env.URL_DIFF_INPUTS) || 4000;

// mulberry32: a small seeded generator, so every run tests the same inputs.
function generator(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Host labels that libidn2 (IDNA2008) refuses while UTS #46, which node
// follows, allows them.
const IDNA2008_REFUSED = ["☃", "☕", "≠", "🎉"];

const PARTS = {
  lead: ["", "", "", " ", "\t", "\u0001 ", "\n"],
  scheme: [
    "http:", "https:", "HTTP:", "hTTps:", "ws:", "wss:", "ftp:", "file:", "FILE:", "sc:", "foo+bar.baz-1:",
    "mailto:", "javascript:", "data:", "blob:", "", "", "h ttp:", "1x:", "a\u00e9:",
  ],
  slashes: ["", "/", "//", "//", "//", "///", "\\\\", "/\\", "\\", "////"],
  userinfo: ["", "", "", "user@", "user:pass@", "u%20:p@", "a@b@", ":@", "@", "us er:p ss@", "ä:ö@", "a:b:c@", "x:@"],
  host: [
    "example.com", "EXAMPLE.com", "a.b.c", "localhost", "LOCALHOST", "127.0.0.1", "0x7f.1", "0177.0.0.1",
    "2130706433", "1.2.3", "256.0.0.1", "4294967295", "4294967296", "1.2.3.4.5", "0x", "09.1", "foo.09",
    "foo.0x1", "1.2.3.", "1..2", "[::1]", "[1:0:0:0:0:0:0:1]", "[::ffff:1.2.3.4]", "[1::2:0:0:3]", "[::]",
    "[0:0:1::0:0]", "[1:2:3:4:5:6:7:8:9]", "[::1.2.3]", "[fe80::1%25eth0]", "[1::", "münchen.de",
    "xn--mnchen-3ya.de", "例え.テスト", "ＥＸＡＭＰＬＥ．ｃｏｍ", "a..b", "a.", ".a", "%41.com",
    "ex%2Ample.com", "a b.com", "a<b", "faß.de", "-x-.com", "ab--c.com", "xn--", "xn--abc", "",
    "%zz", "a^b", "a%00b", "a|b", "host%2fx", "ﬃ.com", "bücher.xn--3e0b707e", "\u00ad.com", "a\u200bb.com",
    "%e4%bd%a0.cn", "[::1]x", "x[::1]",
  ],
  port: [
    "", "", "", ":", ":80", ":443", ":21", ":8080", ":65535", ":65536", ":0", ":0080", ":abc", ":99999999999", ":1 2",
  ],
  path: [
    "", "/", "/a/b", "/a/../b", "/./a", "/%2e%2E/x", "/a/%2e", "/..", "/a\\b", "/ä", "/a b", "/C:/x", "/c|/x",
    "//x", "/a/.", "/%", "/{}^`|", "/..\\..\\x", "/.%2e/", "/a/..%2F", "x/y", "/%7e~", "/\u00a0", "/C|",
    "/a//b", "/;x=y",
  ],
  query: ["", "", "?", "?a=b", "?a b", "?'\"<>", "?ä", "?%zz", "?a=1&b=2", "?`{}"],
  fragment: ["", "", "#", "#x", "#a b", "#`ä", "#<>\"", "#%"],
  trail: ["", "", "", " ", "\n", "\u0000", " \t "],
  base: [
    null, null, "http://example.org/foo/bar", "file:///C:/dir/file", "file://host/a/b", "sc://host/a/b",
    "http://user:pw@h:81/a?q#f", "sc:opaque", "https://[::1]/x/",
  ],
  relative: [
    "", "../x", "?q", "#f", "//h/p", "x", "/y", "\\\\z", "C|/a", "..", "./.././a", "/c:/d", "..\\x", "  a b  ",
    "%2e%2e/x", "file:x", "http:x",
  ],
};

// Characters sprinkled in at random places to reach the less travelled paths.
const NOISE = ["/", "\\", ".", "..", ":", "@", "?", "#", "%", "%2e", "[", "]", " ", "\t", "ä", "\u3002", "|", "0"];

function generate(count) {
  const rand = generator(0x5eed);
  const pick = (list) => list[Math.floor(rand() * list.length)];
  const cases = [];
  for (let i = 0; i < count; i++) {
    const base = pick(PARTS.base);
    let input;
    if (base && rand() < 0.6) {
      input = pick(PARTS.relative) + pick(PARTS.query) + pick(PARTS.fragment);
    } else {
      const host = rand() < 0.04 ? pick(IDNA2008_REFUSED) + ".com" : pick(PARTS.host);
      input =
        pick(PARTS.lead) + pick(PARTS.scheme) + pick(PARTS.slashes) + pick(PARTS.userinfo) + host +
        pick(PARTS.port) + pick(PARTS.path) + pick(PARTS.query) + pick(PARTS.fragment) + pick(PARTS.trail);
    }
    if (rand() < 0.3) {
      // By code point, so that no surrogate pair is split.
      const chars = Array.from(input);
      chars.splice(Math.floor(rand() * (chars.length + 1)), 0, pick(NOISE));
      input = chars.join("");
    }
    cases.push({ input, base });
  }
  return cases;
}

function nodeParse({ input, base }) {
  try {
    return { href: (base === null ? new URL(input) : new URL(input, base)).href };
  } catch {
    return { failure: true };
  }
}

// The input as the parser sees it: no leading or trailing C0 controls and
// spaces, no tabs or newlines.
const cleaned = (input) => input.replace(/^[\x00-\x20]+|[\x00-\x20]+$/g, "").replace(/[\t\n\r]/g, "");

// The known categories of disagreement: each a rule that recognises it.
const CATEGORIES = {
  // libidn2 applies IDNA2008, which refuses these symbols; UTS #46 allows them.
  "idna2008-refused-symbol": (c, ours, theirs) =>
    ours.failure === "invalid international domain name" && theirs.href !== undefined &&
    IDNA2008_REFUSED.some((s) => c.input.includes(s)),
  // The URL Standard's current data drops the spaces that end an opaque path
  // before its query or fragment ("sc:x  ?q" is "sc:x?q"); node keeps them.
  "opaque-path-trailing-spaces": (c, ours, theirs) =>
    ours.href !== undefined && theirs.href !== undefined && / +[?#]/.test(theirs.href) &&
    theirs.href.replace(/^([^?#]*?) +(?=[?#])/, "$1") === ours.href,
  // Newer URL Standard data encodes "^" in paths as %5E; node 20 does not.
  "path-caret": (c, ours, theirs) =>
    ours.href !== undefined && theirs.href !== undefined &&
    theirs.href.replace(/^[^?#]*/, (p) => p.replaceAll("^", "%5E")) === ours.href,
  // Against a base with an opaque path ("about:blank") only a fragment
  // resolves; node 20 also resolves some other inputs when they hold
  // characters that send it down its slower path.
  "node-resolves-against-opaque-base": (c, ours, theirs) =>
    ours.failure === "relative URL without a base" && theirs.href !== undefined && c.base !== null &&
    !new URL(c.base).pathname.startsWith("/") && !/^[a-z][a-z0-9+.-]*:|^#/i.test(cleaned(c.input)),
  // Node 20 drops the empty segment that a ".." at the end of a non-special
  // path leaves ("sc://h/.." is "sc://h/").
  "node-drops-segment-after-dot-dot": (c, ours, theirs) => {
    const m = /^([a-z][a-z0-9+.-]*:\/\/[^/?#]*)([?#].*)?$/.exec(theirs.href ?? "");
    return m !== null && /\.|%2e/i.test(c.input) && ours.href === m[1] + "/" + (m[2] ?? "");
  },
  // Node 20 keeps a first file path segment like "a:b" (a letter and a colon,
  // but no drive letter) that a later ".." removes.
  "node-keeps-letter-colon-segment": (c, ours, theirs) =>
    ours.href?.startsWith("file:") && /\.|%2e/i.test(c.input) &&
    theirs.href?.replace(/^(file:\/\/[^/]*)\/[A-Za-z]:[^/?#]+(\/|(?=[?#])|$)/, "$1/") === ours.href,
};

const skip = !probe && "TOVIK_BINARY_DIR is not set";
test("our URL parser agrees with node's URL on generated inputs", { skip }, () => {
  assert.ok(existsSync(probe), `url_probe not built at ${probe}`);
  const cases = generate(INPUTS);
  const run = spawnSync(probe, [], {
    input: cases.map((c) => JSON.stringify(c)).join("\n") + "\n",
    encoding: "utf8",
    maxBuffer: 64 * 1024 * 1024,
  });
  assert.equal(run.status, 0, run.stderr);
  const answers = run.stdout.trimEnd().split("\n").map((line) => JSON.parse(line));
  assert.equal(answers.length, cases.length);

  const counts = Object.fromEntries(Object.keys(CATEGORIES).map((k) => [k, 0]));
  const unexplained = [];
  let agree = 0;
  cases.forEach((c, i) => {
    const ours = answers[i];
    const theirs = nodeParse(c);
    if (ours.href === theirs.href && (ours.href !== undefined || theirs.failure)) {
      agree++;
      return;
    }
    const category = Object.keys(CATEGORIES).find((k) => CATEGORIES[k](c, ours, theirs));
    if (category) counts[category]++;
    else unexplained.push({ ...c, ours, node: theirs });
  });
  const pct = ((100 * agree) / cases.length).toFixed(2);
  const known = JSON.stringify(counts);
  console.log(`url differential: ${agree} of ${cases.length} agree (${pct}%); known categories: ${known}`);
  assert.deepEqual(unexplained.slice(0, 20), [], `${unexplained.length} unexplained disagreements`);
  // The known categories stay a small part of the whole.
  assert.ok(agree >= 0.9 * cases.length, `only ${agree} agree`);
});
