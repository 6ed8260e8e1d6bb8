// Differential test of the grant-origin patterns (through the
// url_pattern_probe test tool) against the urlpattern-polyfill package: the
// same constructor strings, compiled with the grant rule (a missing or empty
// path, query or fragment, and the path "/", become "*"), must give the same
// component patterns and admit the same generated URLs: hosts, sub-domains,
// look-alikes, ports, schemes, user information and paths.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { URLPattern } from "urlpattern-polyfill/urlpattern";

const binaryDir = process.env.TOVIK_BINARY_DIR;
const probe = binaryDir && path.join(binaryDir, "window-shell", "url_pattern_probe");

const COMPONENTS = ["protocol", "username", "password", "hostname", "port", "pathname", "search", "hash"];

// The build settings of the shipping defaults and of the test build.
const SETTINGS = [
  { host: "app.tovik.example", globe: "globe.tovik.example", domain: "tovik.example" },
  { host: "app.tovik.localhost", globe: "globe.tovik.localhost", domain: "tovik.localhost" },
];

function patternsFor({ host, globe, domain }) {
  return [
    // The three remote grants.
    `https://${host}`,
    `https://${globe}`,
    `https://*.${domain}`,
    // Nearby shapes of the same rule.
    `https://${host}/`,
    `https://${host}:8443`,
    `https://${host}/app/*`,
    `https://${host}?standalone=1`,
    `https://*.${domain}:443/`,
  ];
}

function hostsFor({ host, globe, domain }) {
  return [
    host, globe, `sub.${domain}`, `a.b.${domain}`, domain, `evil${domain}`, `${domain}.evil.test`,
    `${host}.evil.test`, `app-${domain}`, host.toUpperCase(), `${host}.`, `xn--bcher-kva.${domain}`,
    `bücher.${domain}`, host.slice(0, -1), "other.test", "127.0.0.1", "[::1]", `%61pp.${domain}`,
    `.${domain}`, `a b.${domain}`, `x[y.${domain}`,
  ];
}

const SCHEMES = ["https", "http", "wss", "HTTPS"];
const USERINFO = ["", "user@", "user:pass@"];
const PORTS = ["", ":443", ":8443", ":0443", ":65536"];
const TAILS = ["", "/app/typing?standalone=1&sv=2.5.0.18", "/%2e%2e/x", "/a b#frag", "?q"];

// The grant rule, applied to the polyfill's reading of the constructor string.
function polyfillOrigin(text) {
  const parsed = new URLPattern(text);
  const init = {};
  for (const c of COMPONENTS) init[c] = parsed[c];
  for (const c of ["search", "hash"]) if (init[c] === "") init[c] = "*";
  if (init.pathname === "" || init.pathname === "/") init.pathname = "*";
  return new URLPattern(init);
}

function parses(url) {
  try {
    new URL(url);
    return true;
  } catch {
    return false;
  }
}

test("grant origins agree with urlpattern-polyfill", { skip: !binaryDir && "TOVIK_BINARY_DIR is not set" }, () => {
  assert.ok(existsSync(probe), `build the url_pattern_probe target first (${probe})`);
  const requests = [];
  for (const settings of SETTINGS) {
    const urls = [];
    for (const scheme of SCHEMES)
      for (const userinfo of USERINFO)
        for (const host of hostsFor(settings))
          for (const port of PORTS)
            for (const tail of TAILS) urls.push(`${scheme}://${userinfo}${host}${port}${tail}`);
    for (const pattern of patternsFor(settings)) for (const url of urls) requests.push({ pattern, url });
  }
  const run = spawnSync(probe, [], {
    input: requests.map((r) => JSON.stringify(r)).join("\n") + "\n",
    maxBuffer: 1 << 28,
    encoding: "utf8",
  });
  assert.equal(run.status, 0, run.stderr);
  const answers = run.stdout.trim().split("\n").map((line) => JSON.parse(line));
  assert.equal(answers.length, requests.length);

  const references = new Map();
  let compared = 0, admitted = 0, unparsed = 0;
  const disagreements = [];
  requests.forEach(({ pattern, url }, i) => {
    const ours = answers[i];
    if (!references.has(pattern)) references.set(pattern, polyfillOrigin(pattern));
    const reference = references.get(pattern);
    assert.equal(ours.error, undefined, `${pattern}: ${ours.error}`);
    assert.deepEqual(ours.components, COMPONENTS.map((c) => reference[c]), pattern);
    // Which strings are URLs at all is the URL parser's own differential
    // test; here both must agree on it, and then on the match.
    if (parses(url) !== (ours.url_error === undefined)) {
      disagreements.push(`${url}: node ${parses(url) ? "parses" : "refuses"} it, we ${ours.url_error ?? "parse it"}`);
      return;
    }
    if (ours.url_error !== undefined) {
      ++unparsed;
      return;
    }
    ++compared;
    const expected = reference.test(url);
    if (expected) ++admitted;
    if (ours.match !== expected) disagreements.push(`${pattern} vs ${url}: polyfill ${expected}, ours ${ours.match}`);
  });
  console.log(`url patterns: ${requests.length} pairs, ${compared} matched both ways (${admitted} admitted), ` +
              `${unparsed} not URLs, ${disagreements.length} disagreements`);
  assert.deepEqual(disagreements.slice(0, 20), []);
});
