// End-to-end tests of the window shell: real GTK windows and WebKit web views
// under the session's Xvfb, Local pages from an in-memory asset source and
// Remote pages from a loopback HTTPS server on 127.0.0.1:443.
//
// The shell's run() never returns, so this program brings its own main():
// the shell's setup hook starts the tests on a thread of their own, and the
// tests drive the shell from there as any other thread would; the exit code
// is the tests' result. Scenarios that end the process are run as child
// copies of this program (--child=<scenario>).
#include <httplib.h>  // built with OpenSSL (pkg-config cpp-httplib)

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/process.h"
#include "project_version.h"
#include "tests/harness/loopback_https.h"
#include "tests/harness/reuse_address.h"
#include "window-shell/gtk/web_context.h"
#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"
#include "window-shell/tests/gtk/support/test_access.h"

namespace tovik::shell {
namespace {

using namespace harness;
using nlohmann::json;

// Empty until main()'s callback stores the shell's handle. open() and the stray-window listener
// dereference it without a check, so they may run only after that point. The child scenarios leave
// it empty and use the handle their setup hook receives.
std::optional<AppHandle> g_app;
// Counts the test_record calls that got as far as the handler. The tests reset it to zero and read
// it from their own thread while the handler raises it on the shell's side, hence the atomic.
std::atomic<int> g_recorded{0};
// Written once in main() before the tests start and only read after that, so a plain bool is
// enough.
bool g_servers_up = false;

// --- pages ---

const char* kPage = R"(<!doctype html><html><head><script>
window.__pageSaw = JSON.stringify(window.__initLog || null);
</script></head><body><iframe src="/child"></iframe></body></html>)";

// Writes its findings straight into the parent window, which works only while frame and page share
// an origin. Three times "undefined" means that the frame got neither the window's script nor the
// two interfaces.
const char* kChild = R"(<!doctype html><script>
parent.__childSaw = typeof window.__initLog + "," + typeof window.__TOVIK_SHELL_INTERNALS__ + "," +
    typeof window.__TOVIK_SHELL__;
</script>)";

// A top page with an inner frame of another origin that tries every way to
// call a command it can reach.
const char* kFrameHost = R"(<!doctype html><html><head><script>
window.addEventListener("message", function (e) { if (e.data && e.data.probe) window.__probe = e.data.probe; });
</script></head><body><iframe src="https://other.localhost/frame-probe"></iframe></body></html>)";

// Sends the same command three times: with an empty key, with a made-up key and with no key field.
// Reading a property of a parent from another origin throws, which is noted as "blocked". For the
// same reason the result goes back through postMessage and not through a variable of the parent.
const char* kFrameProbe = R"(<!doctype html><script>
(async function () {
  var r = { internals: typeof window.__TOVIK_SHELL_INTERNALS__, api: typeof window.__TOVIK_SHELL__ };
  try { r.parent = typeof parent.__TOVIK_SHELL_INTERNALS__; } catch (e) { r.parent = "blocked"; }
  var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tovikIpc;
  r.handler = typeof h;
  r.replies = [];
  if (h) {
    var tries = [{ k: "", c: "test_record", p: "{}" },
                 { k: "00000000000000000000000000000000", c: "test_record", p: "{}" },
                 { c: "test_record", p: "{}" }];
    for (var i = 0; i < tries.length; i++) {
      try { r.replies.push(String(await h.postMessage(tries[i]))); }
      catch (e) { r.replies.push("rejected:" + e); }
    }
  }
  parent.postMessage({ probe: r }, "*");
})();
</script>)";

// A page with its own drag-and-drop: a draggable box and a drop zone that
// records what reaches it (each kind of event once, in order).
const char* kDragPage = R"(<!doctype html><html><body style="margin:0">
<div id="from" draggable="true" style="position:absolute;left:20px;top:20px;width:100px;height:60px">drag me</div>
<div id="to" style="position:absolute;left:200px;top:20px;width:150px;height:150px">drop here</div>
<script>
window.__dnd = [];
function note(what) { if (window.__dnd.indexOf(what) < 0) window.__dnd.push(what); }
var from = document.getElementById("from"), to = document.getElementById("to");
from.addEventListener("dragstart", function (e) { e.dataTransfer.setData("text/plain", "moved"); note("dragstart"); });
from.addEventListener("dragend", function () { note("dragend"); });
to.addEventListener("dragenter", function (e) { e.preventDefault(); note("dragenter"); });
to.addEventListener("dragover", function (e) { e.preventDefault(); note("dragover"); });
to.addEventListener("drop", function (e) {
  e.preventDefault();
  var files = e.dataTransfer.files;
  // A dropped file shows as a file, or as its address where WebKit keeps
  // the path from the page.
  note(files.length > 0 ? "drop:file:" + files[0].name
       : e.dataTransfer.types.indexOf("text/uri-list") >= 0 ? "drop:uri-list"
       : "drop:" + e.dataTransfer.getData("text/plain"));
});
</script></body></html>)";

// Unknown paths get kPage, so an address such as /page or /slow needs no entry here. The query is
// not part of the path: /page?standalone=1 arrives as /page.
std::string page_for(const std::string& path) {
  if (path == "/child" || path == "/child.html") return kChild;
  if (path == "/frame-host") return kFrameHost;
  if (path == "/frame-probe") return kFrameProbe;
  return kPage;
}

// Byte i has the value i, so a page can check the transfer without a second copy of the data. The
// zero byte and the values from 128 up would show a cut or a text conversion on the way.
std::string binary_asset() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  return bytes;
}

// --- the loopback servers ---

struct Servers {
  // The server threads work on these objects by reference, so the struct has to stay in place for
  // as long as they run.
  std::unique_ptr<httplib::SSLServer> https;
  std::unique_ptr<httplib::Server> http;
  std::thread https_thread, http_thread;
};

// Takes the base class, so the HTTPS and the plain HTTP server get the same pages. An access test
// can then differ in scheme alone.
void serve_pages(httplib::Server& server) {
  // The pattern matches each path and the handler does not look at the host. All the test host
  // names therefore show the same content, and a different result between them comes from the
  // shell's rules.
  server.Get(".*", [](const httplib::Request& request, httplib::Response& response) {
    // A page whose answer takes long: the page leaving for it goes on
    // running (and calling) for that time.
    if (request.path == "/slow") std::this_thread::sleep_for(1500ms);
    response.set_content(page_for(request.path), "text/html");
  });
}

// Returns true only when the certificate is loaded and both ports are bound. On false nothing
// listens, and main() goes on without servers: the tests that need them skip, and others leave out
// their Remote part.
bool start_servers(Servers& servers) {
  const char* pki = std::getenv("TOVIK_TEST_PKI_DIR");
  if (pki == nullptr) return false;
  std::string dir = pki;
  servers.https = std::make_unique<httplib::SSLServer>((dir + "/server.pem").c_str(), (dir + "/server.key").c_str());
  servers.http = std::make_unique<httplib::Server>();
  // The constructor reports no error for a certificate or key it cannot load; is_valid() is where
  // that shows. Checking it first gives a message about the files and not a later one about ports.
  if (!servers.https->is_valid()) {
    std::fprintf(stderr, "note: cannot load %s/server.pem and server.key\n", pki);
    return false;
  }
  serve_pages(*servers.https);
  serve_pages(*servers.http);
  // httplib creates the socket inside bind_to_port, so what concerns the socket has to be set up
  // before that call.
  testing::reuse_address_only(*servers.https);
  testing::reuse_address_only(*servers.http);
  // Binding is done here and not in the threads, so that a port in use or a missing right for
  // ports below 1024 becomes this function's result.
  if (!servers.https->bind_to_port("127.0.0.1", 443) || !servers.http->bind_to_port("127.0.0.1", 80)) {
    std::fprintf(stderr, "note: cannot bind 127.0.0.1:443 and :80\n");
    return false;
  }
  // listen_after_bind blocks while the server runs, so each server needs a thread of its own.
  servers.https_thread = std::thread([&] { servers.https->listen_after_bind(); });
  servers.http_thread = std::thread([&] { servers.http->listen_after_bind(); });
  return true;
}

// A macro, so that the skip acts in the test body where it is written; inside a function it would
// leave just that function. The static_assert at the end takes up the semicolon written after
// REQUIRE_SERVERS().
#define REQUIRE_SERVERS() \
  if (!g_servers_up) {                                                                                         \
    TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS("cannot serve https on 127.0.0.1:443 and http on :80 (run as root)"); \
  }                                                                                                            \
  static_assert(true)

// --- the program side: context, handler ---

std::map<std::string, std::string> test_assets() {
  // The keys start with a slash, while the tests name the same assets without one, as in
  // WebContent::app("index.html").
  return {{"/index.html", kPage}, {"/child.html", kChild}, {"/data.bin", binary_asset()}, {"/drag.html", kDragPage}};
}

// Builds a new context on each call, since the context owns its assets and is moved into the
// shell. The tests' shell uses the default; the no-global-api child passes false.
AppContext test_context(bool expose_global_api = true) {
  AppContext context;
  context.config.product_name = "Tovik-typing";
  context.config.version = std::string(kProjectVersion);
  context.config.identifier = harness::kTestIdentifier;
  context.config.expose_global_api = expose_global_api;
  context.assets = std::make_unique<MapAssets>(test_assets());
  // The app and event groups' commands, a command its group lacks, one of a
  // group the shell does not provide, a program command nobody handles, and
  // the test commands.
  context.access = harness::test_access({
      "plugin:app|version", "plugin:app|name", "plugin:app|tovik_shell_version", "plugin:app|identifier",
      "plugin:app|bundle_type", "plugin:app|register_listener", "plugin:app|remove_listener",
      "plugin:app|supports_multiple_windows", "plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit",
      "plugin:event|emit_to", "plugin:path|no_such_command", "plugin:tray|new", "fenu_devtools", "test_echo",
      "test_fail", "test_async", "test_twice", "test_declined", "test_grants", "test_record", "test_label",
      "test_held"});
  // The script is listed whatever expose_global_api says; the no-global-api scenario checks that
  // the flag alone keeps window.__TOVIK_SHELL__ undefined.
  context.global_scripts = std::vector<std::string>{page_api_script()};
  RawImage icon;
  icon.width = icon.height = 32;
  // Four bytes for each pixel, 32 * 32 * 4 = 4096 in all. The window test recognises the icon by
  // its width of 32.
  icon.rgba.assign(32 * 32 * 4, 0x80);
  context.window_icon = icon;
  return context;
}

// Calls of test_held that have not been answered yet, the most at once, and
// the "n" of each call in the order they arrived (GUI thread only).
std::atomic<int> g_held{0};
std::atomic<int> g_most_held{0};
std::vector<int> g_held_arrivals;

// Returning true means the call is taken, even if its answer comes later from another thread.
// Returning false makes the shell answer "Command ... not found". Commands outside the access list
// are refused earlier and do not show up here.
bool test_handler(Invoke&& call) {
  const std::string& command = call.command;
  if (command == "test_held") {
    // Answered a little later from another thread, so that calls overlap.
    g_held_arrivals.push_back(std::get<json>(call.payload).value("n", -1));
    // Counted before the thread starts, so that the thread's decrement cannot come first. The
    // value includes this call: the first one sees 1.
    const int held = ++g_held;
    // Raises the maximum without a lock. With a stored 5 and held at 7, the exchange writes 7. If
    // another thread had stored 9 in between, the exchange fails, loads 9 into most, and the loop
    // ends because 7 is not greater.
    for (int most = g_most_held.load(); held > most && !g_most_held.compare_exchange_weak(most, held);) {
    }
    // The resolver is copied into the thread because the handler returns, and the call goes away,
    // before the answer is given.
    std::thread([resolver = call.resolver]() {
      std::this_thread::sleep_for(5ms);
      // Must come before resolve(). The answer lets the page send its next call, and if this one
      // still counted then, the maximum could pass 64 although the page kept to its limit.
      --g_held;
      resolver.resolve(true);
    }).detach();
    return true;
  }
  if (command == "test_echo") {
    // Bytes come back wrapped as {"bytes": [...]}, while JSON comes back as it was. The page can
    // tell from the answer which of the two payload kinds reached the handler.
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&call.payload)) {
      call.resolver.resolve(json{{"bytes", *bytes}});
    } else {
      call.resolver.resolve(std::get<json>(call.payload));
    }
    return true;
  }
  if (command == "test_fail") {
    // Without a "why" the text is just "boom: ", since a missing key gives the empty string.
    call.resolver.reject("boom: " + std::get<json>(call.payload).value("why", std::string()));
    return true;
  }
  if (command == "test_async") {
    // Answered from another thread, after the handler has returned.
    std::thread([resolver = call.resolver]() {
      std::this_thread::sleep_for(50ms);
      resolver.resolve("late");
    }).detach();
    return true;
  }
  if (command == "test_twice") {
    // Gives three answers to one call on purpose. The page has to see 1, and the later value and
    // the rejection must have no effect.
    call.resolver.resolve(1);
    call.resolver.resolve(2);
    call.resolver.reject("too late");
    return true;
  }
  if (command == "test_grants") {
    // Answers with how many grants the access check handed over, so a test can tell one matching
    // grant from two.
    call.resolver.resolve(call.grants.size());
    return true;
  }
  if (command == "test_record") {
    // Answers with the new count. A page that gets 1 after a reset therefore also proves that no
    // earlier call was recorded.
    call.resolver.resolve(++g_recorded);
    return true;
  }
  if (command == "test_label") {
    call.resolver.resolve(call.webview_label);
    return true;
  }
  return false;  // test_declined and everything else
}

// --- helpers for the tests ---

const char* kInitScript =
    "window.__initLog = window.__initLog || [];"
    "window.__initLog.push('window:' + typeof window.__TOVIK_SHELL__ + ':' + typeof window.__TOVIK_SHELL_INTERNALS__);";

// A common starting point that callers change before they create the window. Each window gets
// kInitScript, which is what fills window.__initLog for the script tests.
WindowOptions options_for(std::string label, WebContent content) {
  WindowOptions options;
  options.label = std::move(label);
  options.content = std::move(content);
  options.title = "test";
  options.inner_size = LogicalSize{400, 300};
  options.initialization_script = kInitScript;
  return options;
}

std::string local_address(const std::string& path) { return "tovik://localhost/" + path; }

// The parse result is dereferenced unchecked, so pass well-formed addresses only.
WebContent remote(const std::string& address) { return WebContent::external(*Url::parse(address)); }

// Opens a window and waits for its first page.
std::optional<WebviewWindow> open(const std::string& label, WebContent content, const std::string& expected) {
  auto window = g_app->create_window(options_for(label, std::move(content)));
  // The EXPECT records the reason and the function then returns nothing, so the caller's
  // ASSERT_TRUE(window) stops the test there. ASSERT cannot be used here, because it needs a
  // function that returns void.
  EXPECT_TRUE(window) << (window ? "" : window.error());
  if (!window) return std::nullopt;
  // A page that does not load is recorded as a failure, but the window is still returned, so the
  // caller's ASSERT_TRUE(window) passes in that case.
  EXPECT_TRUE(wait_for_page(*window, expected)) << "page " << expected << " did not load";
  return *window;
}

// Waiting matters because a label stays taken until its window is gone, and many tests reuse
// "main". A failed ASSERT leaves this helper only; the test that called it goes on.
void close_and_wait(const WebviewWindow& window) {
  ASSERT_TRUE(window.close());
  ASSERT_TRUE(eventually([&] { return !window.is_alive(); }));
}

// Calls a command through the global page API; {ok: value} or {err, type}.
json invoke(const WebviewWindow& window, const std::string& command, const std::string& args_js = "{}",
            const std::string& api = "window.__TOVIK_SHELL__.core") {
  // The command is quoted through json().dump(), while args_js goes in as JavaScript source. That
  // is why callers can pass expressions such as "undefined" or "new ArrayBuffer(0)". A success
  // reads {"ok": "late"}, a refusal {"err": "boom: no", "type": "string"}.
  std::string body = "try { return { ok: await " + api + ".invoke(" + json(command).dump() + ", " + args_js +
                     ") }; } catch (e) { return { err: e, type: typeof e }; }";
  // When the page gives no answer the failure is recorded and null is returned, which equals
  // neither ok() nor refused().
  auto result = run_js(window, body);
  EXPECT_TRUE(result) << (result ? "" : result.error());
  return result ? *result : json();
}

// run_js that records a failure when the page gives no answer.
json js(const WebviewWindow& window, const std::string& body) {
  auto result = run_js(window, body);
  EXPECT_TRUE(result) << body << ": " << (result ? "" : result.error());
  return result ? *result : json();
}

// Builds the object invoke() returns on success, so ok(nullptr) stands for a command that answers
// with null and not for a missing answer.
json ok(json value) { return json{{"ok", std::move(value)}}; }
// The type is part of the comparison: an Error object with the same message would not match,
// because the shell has to reject with a plain string.
json refused(const std::string& text) { return json{{"err", text}, {"type", "string"}}; }

// Closes what a failed test left open, so that the next one can use the
// same labels. The "anchor" window stays for the whole run.
class CloseStrayWindows : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (auto& window : g_app->windows()) {
      // The shell ends the process when its last window closes, so closing this one between two
      // tests would end the whole run.
      if (window.label() == "anchor") continue;
      (void)window.close();
      (void)eventually([&] { return !window.is_alive(); });
    }
  }
};

// --- initialisation scripts and the page API ---


TEST(InitScripts, RunBeforeThePageInTheTopFrameOnly) {
  // Without the servers the Local page alone is checked and the test still counts, where a
  // REQUIRE_SERVERS test would skip.
  std::vector<std::pair<WebContent, std::string>> pages = {
      {WebContent::app("index.html"), local_address("index.html")}};
  if (g_servers_up) pages.emplace_back(remote("https://app.tovik.localhost/page"), "https://app.tovik.localhost/page");
  for (auto& [content, address] : pages) {
    auto window = open("main", content, address);
    ASSERT_TRUE(window);
    // The page API and the internal interface were there when the window's
    // own script ran, and all of it before the page's first script.
    EXPECT_EQ(js(*window, "return window.__pageSaw;"), R"(["window:object:object"])") << address;
    // The inner frame got none of the scripts.
    ASSERT_TRUE(eventually([&] { return js(*window, "return window.__childSaw || null;").is_string(); }));
    // The frame loads after its parent, so the value is read only once the wait above has found a
    // string there.
    EXPECT_EQ(js(*window, "return window.__childSaw;"), "undefined,undefined,undefined") << address;
    // A second document in the same web view gets them again.
    ASSERT_TRUE(run_js(*window, "location.reload(); return null;"));
    ASSERT_TRUE(eventually([&] {
      // Uses run_js and not js(), since the page may give no answer in the middle of a reload and
      // js() would record that as a failure. The timeout of two seconds lets the outer wait try
      // again.
      auto saw = run_js(*window, "return window.__pageSaw || null;", 2s);
      return saw && *saw == R"(["window:object:object"])";
    }));
    close_and_wait(*window);
  }
}

TEST(PageApi, OffersInvokeAndEvents) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // Returns the types and not the functions themselves, because the answer travels back as JSON.
  auto shape = js(*window, R"(
    var api = window.__TOVIK_SHELL__, internals = window.__TOVIK_SHELL_INTERNALS__;
    return [typeof api.core.invoke, typeof api.event.listen, typeof api.event.unlisten, typeof api.event.emit,
            typeof internals.invoke];)");
  EXPECT_EQ(shape, json({"function", "function", "function", "function", "function"}));
  // The page cannot swap the interfaces for its own.
  EXPECT_EQ(js(*window, "window.__TOVIK_SHELL_INTERNALS__ = 1; return typeof window.__TOVIK_SHELL_INTERNALS__;"),
            "object");
  close_and_wait(*window);
}

// --- invoke ---

TEST(Invoke, RoundTripsValuesErrorsAndBytes) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // The values that tend to get lost on the way: characters of two, three and four UTF-8 bytes
  // (among them the line separator U+2028), quotes, a backslash, a fraction, and 9007199254740991,
  // the largest integer up to which a JavaScript number is exact.
  json value = {{"text", "h\xC3\xA9llo \xE2\x80\xA8 \xF0\x9F\x98\x80 \"quoted\" \\"},
                {"n", 1.5}, {"big", 9007199254740991LL}, {"list", {1, nullptr, true}}, {"object", {{"x", "y"}}}};
  EXPECT_EQ(invoke(*window, "test_echo", value.dump()), ok(value));
  // The same trip through the internal interface, which has to work without the global API as
  // well.
  EXPECT_EQ(invoke(*window, "test_echo", value.dump(), "window.__TOVIK_SHELL_INTERNALS__"), ok(value));
  // Long string arguments travel beside the JSON text and come back in place,
  // also where they hide in an array, and in arguments with their own toJSON.
  EXPECT_EQ(js(*window, R"(
    var long = "\u00e9\u2028\"\\x".repeat(20000), results = [];
    var cases = [{ a: 1, long: long, nested: { x: "y" }, z: long.slice(3) }, [long, 2],
                 { toJSON: function () { return { made: long }; } },
                 JSON.parse('{"__proto__": "' + "p".repeat(70000) + '", "b": {"__proto__": 1}}')];
    for (var i = 0; i < cases.length; i++) {
      var back = await window.__TOVIK_SHELL__.core.invoke("test_echo", cases[i]);
      results.push(JSON.stringify(back) === JSON.stringify(cases[i]));
    }
    return results;)"),
            json({true, true, true, true}));
  // Without arguments the payload is an empty object.
  EXPECT_EQ(invoke(*window, "test_echo", "undefined"), ok(json::object()));

  // Errors reject with the plain text.
  EXPECT_EQ(invoke(*window, "test_fail", R"({"why":"no"})"), refused("boom: no"));
  // The wording tells how far a call got. test_declined is on the access list but the handler
  // returns false, so it is "not found". test_unknown below is not on the list, so it is "not
  // allowed by ACL".
  EXPECT_EQ(invoke(*window, "test_declined"), refused("Command test_declined not found"));
  EXPECT_EQ(invoke(*window, "fenu_devtools"), refused("Command fenu_devtools not found"));
  EXPECT_EQ(invoke(*window, "test_unknown"), refused("Command test_unknown not allowed by ACL"));
  EXPECT_EQ(invoke(*window, "plugin:window|set_size"), refused("Command plugin:window|set_size not allowed by ACL"));
  // Both this and the next command are on the access list. Here the whole group is missing, so the
  // message names the plugin; the path group exists and lacks just the command.
  EXPECT_EQ(invoke(*window, "plugin:tray|new"), refused("plugin tray not found"));
  EXPECT_EQ(invoke(*window, "plugin:path|no_such_command"), refused("Command plugin:path|no_such_command not found"));
  EXPECT_EQ(invoke(*window, "plugin:event|listen", R"({"handler":1})"),
            refused("invalid args `event` for command `plugin:event|listen`: command plugin:event|listen missing "
                    "required key event"));

  // Bytes: an ArrayBuffer, a typed array, and a view on part of a buffer.
  EXPECT_EQ(invoke(*window, "test_echo", "new Uint8Array([1, 2, 3, 255]).buffer"), ok({{"bytes", {1, 2, 3, 255}}}));
  EXPECT_EQ(invoke(*window, "test_echo", "new Uint8Array([0, 128, 7])"), ok({{"bytes", {0, 128, 7}}}));
  // subarray(1, 4) takes the elements 1, 2 and 3, so 8, 7, 6 must arrive. Sending the underlying
  // buffer without regard to the view would give all five.
  EXPECT_EQ(invoke(*window, "test_echo", "new Uint8Array([9, 8, 7, 6, 5]).subarray(1, 4)"),
            ok({{"bytes", {8, 7, 6}}}));
  // A typed array travels as its memory and not as its elements: 258 is 0x0102, which lies in
  // memory as 2, 1 on a little-endian machine.
  EXPECT_EQ(invoke(*window, "test_echo", "new Uint16Array([258])"), ok({{"bytes", {2, 1}}}));
  std::vector<int> every_byte(256);
  for (int i = 0; i < 256; ++i) every_byte[i] = i;
  // The 256 values include zero and the upper half, where a detour through text would cut or
  // change the bytes.
  EXPECT_EQ(invoke(*window, "test_echo", "new Uint8Array(256).map(function (_, i) { return i; })"),
            ok({{"bytes", every_byte}}));
  // An empty buffer is still a bytes payload. It must not turn into the empty JSON object that a
  // call without arguments gives.
  EXPECT_EQ(invoke(*window, "test_echo", "new ArrayBuffer(0)"), ok({{"bytes", json::array()}}));
  // A bytes payload has no keys for the argument readers.
  EXPECT_EQ(invoke(*window, "plugin:event|emit", "new Uint8Array([1])"),
            refused("invalid args `event` for command `plugin:event|emit`: command plugin:event|emit expected a "
                    "value for key event but the IPC call used a bytes payload"));

  // Answers from another thread arrive; only the first answer counts.
  EXPECT_EQ(invoke(*window, "test_async"), ok("late"));
  // The handler answers 1, then 2, then rejects; the page's promise settles with the first.
  EXPECT_EQ(invoke(*window, "test_twice"), ok(1));
  EXPECT_EQ(invoke(*window, "test_label"), ok("main"));
  close_and_wait(*window);
}

// The limit is 512 levels. __nested(512) makes 512 arrays around a 0 and passes; 513 is refused.
// In an emit the arguments object is itself a level, so a payload of 500 makes 501 and passes,
// while 600 makes 601 and does not.
TEST(Invoke, DeeplyNestedArgumentsAreRefusedBeforeTheCallRuns) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  ASSERT_EQ(js(*window, R"(
    window.__deep = 0;
    await window.__TOVIK_SHELL__.event.listen("tovik://deep", function () { window.__deep++; });
    window.__nested = function (depth) { var v = 0; for (var i = 0; i < depth; i++) v = [v]; return v; };
    return true;)"),
            true);
  // The arguments themselves are the first level.
  EXPECT_EQ(js(*window, R"(
    var back = await window.__TOVIK_SHELL__.core.invoke("test_echo", window.__nested(512));
    return JSON.stringify(back) === JSON.stringify(window.__nested(512));)"),
            true);
  EXPECT_EQ(invoke(*window, "test_echo", "window.__nested(513)"), refused("invalid IPC message"));
  // An emit whose payload would be written back to the listener level by
  // level never gets that far.
  for (int depth : {600, 12000, 30000}) {
    // Refused with the same text as above, which means the emit did not run. The depths reach far
    // beyond the limit because reading or writing such a value recursively would use stack for
    // each level.
    EXPECT_EQ(invoke(*window, "plugin:event|emit",
                     "{event: 'tovik://deep', payload: window.__nested(" + std::to_string(depth) + ")}"),
              refused("invalid IPC message"))
        << depth;
  }
  EXPECT_EQ(invoke(*window, "plugin:event|emit", "{event: 'tovik://deep', payload: window.__nested(500)}"),
            ok(nullptr));
  // Exactly one call of the listener, from the emit with 500 levels. A refused emit that had been
  // delivered after all would push the count higher.
  ASSERT_TRUE(eventually([&] { return js(*window, "return window.__deep;") == 1; }));
  close_and_wait(*window);
}

// The escapes stand in raw C++ strings, so it is the page's JavaScript that turns them into
// surrogates. The paired one has to survive as a character, while each lone one becomes U+FFFD.
TEST(Invoke, LoneSurrogatesFromThePageBecomeReplacementCharacters) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // The name that is checked is the whole name: it is no command's.
  EXPECT_EQ(invoke(*window, "test_echo", "{}").value("ok", json()), json::object());
  // If the name were cut at the bad character, what remains would be test_echo, which is allowed,
  // and the call would run. The expected text is split before "ANY" because C++ would otherwise
  // read the A as one more digit of the hex escape.
  EXPECT_EQ(js(*window, R"(
    try { await window.__TOVIK_SHELL__.core.invoke("test_echo\ud800ANY", {}); return "ran"; }
    catch (e) { return e; })"),
            "Command test_echo\xEF\xBF\xBD" "ANY not allowed by ACL");
  // Short strings inside the JSON text and long ones beside it, in values
  // and in keys, arrive whole.
  EXPECT_EQ(js(*window, R"(
    var long = "x".repeat(70000);
    var sent = { short: "a\ud800b\udc00", pair: "\ud83d\ude00", long: long + "\ud800tail" };
    sent["k\udbff"] = long + "\udfff";
    sent.list = ["\ude00"];
    var back = await window.__TOVIK_SHELL__.core.invoke("test_echo", sent);
    return [back.short === "a\ufffdb\ufffd", back.pair === "\ud83d\ude00", back.long === long + "\ufffdtail",
            back["k\ufffd"] === long + "\ufffd", back.list[0] === "\ufffd"];)"),
            json({true, true, true, true, true}));
  close_and_wait(*window);
}

// The handler keeps the count for this test: it notes arrivals and the highest number of open
// calls. The second half sends 200 calls that are refused. If a refusal kept its place, the 64
// places would be used up and the last test_held would get no answer.
TEST(Invoke, APageHasAtMost64CallsWithTheShellAtATime) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  g_most_held = 0;
  // The vector belongs to the GUI thread. Clearing it from here works because this window has not
  // sent a test_held call yet.
  g_held_arrivals.clear();
  // Calls made in a loop wait in the page and go out in the order made;
  // every one is answered.
  EXPECT_EQ(js(*window, R"(
    var calls = [];
    for (var i = 0; i < 1000; i++) calls.push(window.__TOVIK_SHELL__.core.invoke("test_held", { n: i }));
    var answers = await Promise.all(calls);
    return answers.length === 1000 && answers.every(function (a) { return a === true; });)"),
            true);
  std::vector<int> made(1000);
  for (int i = 0; i < 1000; ++i) made[i] = i;
  // Read after Promise.all has returned, so all 1000 calls have arrived and the GUI thread no
  // longer writes to the vector.
  EXPECT_EQ(g_held_arrivals, made);
  EXPECT_LE(g_most_held.load(), 64);
  // The lower bound shows that calls really overlapped. A page that sent one call at a time would
  // also stay below 64, and the upper bound would then prove nothing.
  EXPECT_GE(g_most_held.load(), 2);
  // Holds as soon as the page has its answers, because the handler's thread lowers the count
  // before it resolves.
  EXPECT_EQ(g_held.load(), 0);
  // Failed calls make room too.
  EXPECT_EQ(js(*window, R"(
    var failed = [];
    for (var i = 0; i < 200; i++) failed.push(window.__TOVIK_SHELL__.core.invoke("test_unknown", {}).catch(String));
    failed = await Promise.all(failed);
    return [failed.length, await window.__TOVIK_SHELL__.core.invoke("test_held", {})];)"),
            json({200, true}));
  close_and_wait(*window);
}

TEST(AppGroup, AnswersFromTheContext) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  EXPECT_EQ(invoke(*window, "plugin:app|name"), ok("Tovik-typing"));
  EXPECT_EQ(invoke(*window, "plugin:app|version"), ok(std::string(kProjectVersion)));
  EXPECT_EQ(invoke(*window, "plugin:app|identifier"), ok(std::string(harness::kTestIdentifier)));
  EXPECT_EQ(invoke(*window, "plugin:app|tovik_shell_version"), ok(std::string(kProjectVersion)));
  // The answer depends on how the test itself was started: "appimage" when APPIMAGE is set in the
  // environment, otherwise null.
  EXPECT_EQ(invoke(*window, "plugin:app|bundle_type"), ok(std::getenv("APPIMAGE") ? json("appimage") : json()));
  EXPECT_EQ(invoke(*window, "plugin:app|supports_multiple_windows"), ok(true));
  EXPECT_EQ(invoke(*window, "plugin:app|register_listener"), ok(nullptr));
  EXPECT_EQ(invoke(*window, "plugin:app|remove_listener"), ok(nullptr));
  close_and_wait(*window);
}

// --- access ---

TEST(Access, MatrixOfWindowLabelsAndOrigins) {
  REQUIRE_SERVERS();
  struct Origin {
    std::string address;
    bool granted;
  };
  // The refused addresses are near misses: the right host over plain http, the parent host without
  // a sub-domain, an unrelated host, and a name that merely ends in the same letters as the
  // granted domain.
  const std::vector<Origin> origins = {
      {local_address("index.html"), true},
      {"https://app.tovik.localhost/page?standalone=1", true},
      {"https://globe.tovik.localhost/page", true},
      {"https://sub.tovik.localhost/page", true},
      {"http://app.tovik.localhost/page", false},
      {"https://tovik.localhost/page", false},
      {"https://other.localhost/page", false},
      {"https://eviltovik.localhost/page", false},
  };
  // "private-" is granted with nothing after the dash, while "mainx" and "Main" show that "main"
  // has to match as a whole and in its exact case.
  const std::vector<std::pair<std::string, bool>> labels = {
      {"main", true},        {"tovik-battle-x", true}, {"private-", true}, {"splash", false},
      {"tovik-game", false}, {"Main", false},          {"mainx", false},
  };
  for (const auto& [label, label_granted] : labels) {
    auto window = open(label, WebContent::app("index.html"), local_address("index.html"));
    ASSERT_TRUE(window);
    for (const auto& origin : origins) {
      // open() has already loaded this address, so only the other origins need a navigation. One
      // window goes through all of them, which also shows that a grant does not stay with the web
      // view when its page changes.
      if (origin.address != local_address("index.html")) {
        ASSERT_TRUE(window->navigate(*Url::parse(origin.address)));
        ASSERT_TRUE(wait_for_page(*window, origin.address)) << origin.address;
      }
      json expected = label_granted && origin.granted ? ok("Tovik-typing")
                                                      : refused("Command plugin:app|name not allowed by ACL");
      EXPECT_EQ(invoke(*window, "plugin:app|name"), expected) << label << " on " << origin.address;
      // Repeats the check with a command of the program's own handler, as the one above belongs to
      // a group the shell provides.
      EXPECT_EQ(invoke(*window, "test_label"),
                label_granted && origin.granted ? ok(label) : refused("Command test_label not allowed by ACL"))
          << label << " on " << origin.address;
    }
    close_and_wait(*window);
  }
}

TEST(Access, PassesTheMatchingGrantsOn) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // On the Local page a single grant matches. Without the servers the test ends with this check.
  EXPECT_EQ(invoke(*window, "test_grants"), ok(1));
  if (g_servers_up) {
    // The service host is granted on its own and as a sub-domain.
    ASSERT_TRUE(window->navigate(*Url::parse("https://app.tovik.localhost/page")));
    ASSERT_TRUE(wait_for_page(*window, "https://app.tovik.localhost/page"));
    EXPECT_EQ(invoke(*window, "test_grants"), ok(2));
  }
  close_and_wait(*window);
}

TEST(Access, InnerFrameOfAnotherOriginCannotInvoke) {
  REQUIRE_SERVERS();
  // Reset before the window opens, so that a probe call that got through would show in the count.
  g_recorded = 0;
  auto window = open("main", remote("https://app.tovik.localhost/frame-host"), "https://app.tovik.localhost/frame-host");
  ASSERT_TRUE(window);
  ASSERT_TRUE(eventually([&] { return js(*window, "return window.__probe || null;").is_object(); }));
  json probe = js(*window, "return window.__probe;");
  EXPECT_EQ(probe["internals"], "undefined");
  EXPECT_EQ(probe["api"], "undefined");
  EXPECT_EQ(probe["parent"], "blocked");
  // The frame does reach the message handler, so the key is what stops it.
  EXPECT_EQ(probe["handler"], "object");
  // One reply for each of the three tries. The promise resolves with the refusal text; had it
  // rejected, the page would have put "rejected:" in front.
  EXPECT_EQ(probe["replies"], json({"0IPC call refused", "0IPC call refused", "0IPC call refused"}));
  EXPECT_EQ(g_recorded.load(), 0);
  // The top frame itself may call the same command.
  EXPECT_EQ(invoke(*window, "test_record"), ok(1));
  close_and_wait(*window);
}

// A page of another host that calls commands without pause while its window
// goes on to a granted page gets none of that page's grants: the origin of a
// call is never the next document's. The page may leave by itself, or the
// program may send the window on; then the web view reports the requested
// address at once, while the page that is leaving goes on calling until the
// slow answer arrives.
TEST(Access, PageLeavingForAGrantedPageKeepsItsOwnOrigin) {
  REQUIRE_SERVERS();
  struct Leaving {
    std::string next;
    bool program_sends_it_on;
  };
  for (const Leaving& leaving : {Leaving{local_address("index.html"), false},
                                 Leaving{"https://app.tovik.localhost/slow", true}}) {
    auto window = open("main", remote("https://other.localhost/page"), "https://other.localhost/page");
    ASSERT_TRUE(window);
    g_recorded = 0;
    // Twenty calls on each timer tick, without waiting for answers, so that some are under way at
    // the moment the document changes. The empty catch keeps the expected refusals from becoming
    // unhandled rejections.
    std::string script = R"(
      var api = window.__TOVIK_SHELL__.core;
      setInterval(function () { for (var i = 0; i < 20; i++) api.invoke("test_record", {}).catch(function () {}); }, 0);)";
    if (!leaving.program_sends_it_on) script += "setTimeout(function () { location.href = " + json(leaving.next).dump() + "; }, 50);";
    ASSERT_TRUE(run_js(*window, script + "return 1;"));
    // The pause lets the calls get going before the window is sent on. /slow answers after 1.5
    // seconds, and the old page keeps calling for that time although the requested address is
    // already the granted one.
    if (leaving.program_sends_it_on) {
      std::this_thread::sleep_for(50ms);
      ASSERT_TRUE(window->navigate(*Url::parse(leaving.next)));
    }
    ASSERT_TRUE(wait_for_page(*window, leaving.next)) << leaving.next;
    // A call counted here must come from the page of other.localhost, since the new page has made
    // no test_record call yet.
    EXPECT_EQ(g_recorded.load(), 0) << leaving.next;
    // The granted page itself is granted.
    EXPECT_EQ(invoke(*window, "test_record"), ok(1)) << leaving.next;
    close_and_wait(*window);
  }
}

// --- events ---

TEST(Events, ReachListeningPagesAndNativeListeners) {
  auto listener = open("main", WebContent::app("index.html"), local_address("index.html"));
  auto other = open("private-other", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(listener && other);
  // A printf format: %s takes the event name as a JavaScript literal with its quotes, and another
  // percent sign in the script would have to be doubled. __stop keeps the function that listen()
  // resolves with, for the unlisten check.
  const char* listen_js = R"(
    window.__got = [];
    window.__stop = await window.__TOVIK_SHELL__.event.listen(%s, function (e) { window.__got.push([e.event, e.payload]); });
    return true;)";
  char script[512];
  // snprintf cuts the script at 511 characters without an error, so a longer listen_js needs a
  // larger buffer.
  std::snprintf(script, sizeof script, listen_js, "\"tovik://ping\"");
  ASSERT_EQ(js(*listener, script), true);
  std::snprintf(script, sizeof script, listen_js, "\"tovik://other\"");
  ASSERT_EQ(js(*other, script), true);

  g_app->emit("tovik://ping", {{"n", 1}});
  g_app->emit("tovik://ping", "two");
  auto got = [](const WebviewWindow& w) { return js(w, "return window.__got;"); };
  ASSERT_TRUE(eventually([&] { return got(*listener).size() == 2; }));
  EXPECT_EQ(got(*listener), json::array({json::array({"tovik://ping", {{"n", 1}}}), json::array({"tovik://ping", "two"})}));
  EXPECT_EQ(got(*other), json::array());

  // A page's emit reaches native listeners and the pages that listen.
  std::mutex mutex;
  // The listener writes this vector while the test thread reads it, so both sides take the mutex.
  // It starts empty after the two earlier pings: they were sent before listen() and are not
  // delivered later.
  std::vector<json> native;
  g_app->listen("tovik://ping", [&](const json& payload) {
    std::lock_guard lock(mutex);
    native.push_back(payload);
  });
  EXPECT_EQ(js(*other, "await window.__TOVIK_SHELL__.event.emit('tovik://ping', [3]); return true;"), true);
  ASSERT_TRUE(eventually([&] { return got(*listener).size() == 3; }));
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(native, std::vector<json>{json({3})});
  }
  // emit_to reaches only the target window's pages.
  EXPECT_EQ(invoke(*listener, "plugin:event|emit_to", R"({"target":"private-other","event":"tovik://other","payload":4})"),
            ok(nullptr));
  ASSERT_TRUE(eventually([&] { return got(*other).size() == 1; }));
  EXPECT_EQ(got(*other), json::array({json::array({"tovik://other", 4})}));

  // After unlisten nothing more arrives.
  EXPECT_EQ(js(*listener, "await window.__stop(); return true;"), true);
  g_app->emit("tovik://ping", "after");
  // Shows that something did not arrive without a fixed pause. This event goes out after the ping,
  // and once the other window has it, the listener's count is checked and must still be 3.
  g_app->emit("tovik://other", "marker");
  ASSERT_TRUE(eventually([&] { return got(*other).size() == 2; }));
  EXPECT_EQ(got(*listener).size(), 3u);
  close_and_wait(*listener);
  close_and_wait(*other);
}

// --- threads ---

TEST(Threads, OperationsPostedFromAnotherThreadArriveInOrder) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  std::vector<int> seen;  // written on the GUI thread only
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(window->set_title("title " + std::to_string(i)));
    // Each round posts a title change and then a note of its number, so seen gives the order in
    // which the GUI thread worked through them.
    ASSERT_TRUE(window->with_webview([&seen, i](NativeWebView*) { seen.push_back(i); }));
  }
  std::string title;
  // The query waits behind everything posted before it.
  ASSERT_TRUE(window->url());
  ASSERT_TRUE(window->with_webview([&title](NativeWebView* webview) {
    title = gtk_window_get_title(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(webview))));
  }));
  // with_webview just posts from this thread. Without a second query to wait on, title would be
  // read while the lambda may still be about to write it.
  ASSERT_TRUE(window->url());
  std::vector<int> expected(200);
  for (int i = 0; i < 200; ++i) expected[i] = i;
  EXPECT_EQ(seen, expected);
  // Of the 200 titles the last one posted is the one left, which fits with the order in seen.
  EXPECT_EQ(title, "title 199");
  close_and_wait(*window);
}

TEST(Threads, OnTheGuiThreadOperationsRunAtOnceButCloseIsPosted) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // Set as the last step of the lambda. Seeing it true also makes the plain bools written before
  // it visible to the test thread.
  std::atomic<bool> done{false};
  bool nested_ran = false, alive_after_close = false, address_answered = false;
  ASSERT_TRUE(window->with_webview([&](NativeWebView*) {
    (void)window->with_webview([&](NativeWebView*) { nested_ran = true; });
    // From another thread this query waits for the GUI thread. Asked on the GUI thread itself it
    // has to be answered directly, because waiting there would block the very loop it waits for.
    address_answered = window->url().ok();
    (void)window->close();
    // Still true right after close(), because the closing is posted to run later. The code that
    // asked for it can finish with its window intact.
    alive_after_close = window->is_alive();
    done = true;
  }));
  ASSERT_TRUE(eventually([&] { return done.load(); }));
  EXPECT_TRUE(nested_ran);
  EXPECT_TRUE(address_answered);
  EXPECT_TRUE(alive_after_close);
  EXPECT_TRUE(eventually([&] { return !window->is_alive(); }));
}

TEST(Threads, HandlesFailOnceTheWindowIsGone) {
  auto window = open("tovik-battle-1", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // Uses the label while its owner still lives. The error must name the label, and the first
  // window must still be found afterwards.
  auto duplicate = g_app->create_window(options_for("tovik-battle-1", WebContent::app("index.html")));
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error(), "a webview with label `tovik-battle-1` already exists");
  ASSERT_TRUE(g_app->get_window("tovik-battle-1"));

  close_and_wait(*window);
  // The handle outlives its window: a query returns an error with the label in it, and the
  // operations below report failure.
  auto address = window->url();
  ASSERT_FALSE(address);
  EXPECT_EQ(address.error(), "window `tovik-battle-1` is gone");
  EXPECT_FALSE(window->show());
  EXPECT_FALSE(window->navigate(*Url::parse("https://app.tovik.localhost/")));
  EXPECT_FALSE(g_app->get_window("tovik-battle-1"));
  // The label is free again.
  auto again = open("tovik-battle-1", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(again);
  close_and_wait(*again);
}

// --- windows ---

TEST(Window, BuilderOptionsAndOperations) {
  WindowOptions options = options_for("private-options", WebContent::app("index.html"));
  options.inner_size = LogicalSize{640, 400};
  options.min_inner_size = LogicalSize{480, 360};
  options.resizable = false;
  options.decorations = false;
  options.always_on_top = true;
  options.skip_taskbar = true;
  options.center = true;
  options.visible = false;
  options.background_color = Color{0, 0, 0, 255};
  options.webview_background_color = Color{10, 20, 30, 255};
  options.drag_and_drop = false;
  options.focused = false;
  // Created directly and not through open(), because this part looks at the widgets and does not
  // need a loaded page.
  auto window = g_app->create_window(options);
  ASSERT_TRUE(window);

  // Apart from drop_target, the flags start at the opposite of what the first look expects. A look
  // that did not run would therefore fail the checks and not pass by chance.
  struct Seen {
    bool visible = true, resizable = true, decorated = true, skip_taskbar = false, accept_focus = true;
    bool drop_target = true, icon = false;
    int width = 0, height = 0, request_width = 0, request_height = 0;
    GdkRGBA background{};
    std::string title;
  };
  // GTK may be used on the GUI thread only, so the values are collected there into a local. The
  // query at the end must stay before the return, as the lambda holds a reference to seen.
  auto look = [&]() {
    Seen seen;
    EXPECT_TRUE(window->with_webview([&seen](NativeWebView* webview) {
      GtkWindow* top = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(webview)));
      seen.visible = gtk_widget_get_visible(GTK_WIDGET(top));
      seen.resizable = gtk_window_get_resizable(top);
      seen.decorated = gtk_window_get_decorated(top);
      seen.skip_taskbar = gtk_window_get_skip_taskbar_hint(top);
      seen.accept_focus = gtk_window_get_accept_focus(top);
      seen.drop_target = gtk_drag_dest_get_target_list(GTK_WIDGET(webview)) != nullptr;
      GdkPixbuf* icon = gtk_window_get_icon(top);
      seen.icon = icon != nullptr && gdk_pixbuf_get_width(icon) == 32;
      gtk_window_get_size(top, &seen.width, &seen.height);
      gtk_widget_get_size_request(GTK_WIDGET(webview), &seen.request_width, &seen.request_height);
      webkit_web_view_get_background_color(webview, &seen.background);
      seen.title = gtk_window_get_title(top);
    }));
    EXPECT_TRUE(window->url());  // waits for the look above
    return seen;
  };
  Seen seen = look();
  EXPECT_FALSE(seen.visible);
  EXPECT_FALSE(seen.resizable);
  EXPECT_FALSE(seen.decorated);
  EXPECT_TRUE(seen.skip_taskbar);
  EXPECT_FALSE(seen.accept_focus);
  EXPECT_TRUE(seen.drop_target);  // handling off: the shell takes no drops, the page still does
  EXPECT_TRUE(seen.icon);
  EXPECT_EQ(seen.width, 640);
  EXPECT_EQ(seen.height, 400);
  EXPECT_EQ(seen.request_width, 640);
  EXPECT_EQ(seen.request_height, 400);
  // Blue is 30 of 255, about 0.118, which belongs to webview_background_color; background_color
  // has 0 there. The tolerance allows for the conversion to floating point.
  EXPECT_NEAR(seen.background.blue, 30 / 255.0, 1e-6);

  ASSERT_TRUE(window->show());
  ASSERT_TRUE(window->set_title("renamed"));
  ASSERT_TRUE(window->set_decorations(true));
  ASSERT_TRUE(window->set_size(LogicalSize{700, 450}));
  seen = look();
  EXPECT_TRUE(seen.visible);
  EXPECT_TRUE(seen.decorated);
  EXPECT_EQ(seen.title, "renamed");
  // Compares the size requested for the web view, and leaves out the size the window really has at
  // that moment.
  EXPECT_EQ(seen.request_width, 700);
  ASSERT_TRUE(window->hide());
  EXPECT_FALSE(look().visible);
  // The braces run the calls from left to right. Their success is all that is checked here, not
  // what the screen looks like afterwards.
  for (auto status : {window->maximize(), window->unmaximize(), window->set_fullscreen(true),
                      window->set_fullscreen(false), window->center(), window->set_focus()}) {
    EXPECT_TRUE(status);
  }
  // Waits until the operations above have run on the GUI thread, and shows that the window still
  // answers after them.
  EXPECT_TRUE(window->url());
  close_and_wait(*window);

  // Drag-and-drop stays on by default.
  auto plain = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(plain);
  bool drop_target = false;
  ASSERT_TRUE(plain->with_webview([&](NativeWebView* webview) {
    drop_target = gtk_drag_dest_get_target_list(GTK_WIDGET(webview)) != nullptr;
  }));
  ASSERT_TRUE(plain->url());
  EXPECT_TRUE(drop_target);
  close_and_wait(*plain);
}

// Drags with the X server's test pointer from `from` to `to` (screen
// coordinates): presses, moves in small steps and releases.
void drag_with_xdotool(std::pair<int, int> from, std::pair<int, int> to) {
  // The whole drag becomes one xdotool command line, so that press, moves and release come from a
  // single run.
  std::vector<std::string> args;
  auto move = [&](int x, int y) {
    // One move adds five words, for example: mousemove 70 60 sleep 0.15. The pause gives the
    // programs time to handle each motion as an event of its own.
    for (std::string arg : {std::string("mousemove"), std::to_string(x), std::to_string(y), std::string("sleep"),
                            std::string("0.15")}) {
      args.push_back(arg);
    }
  };
  move(from.first, from.second);
  args.insert(args.end(), {"mousedown", "1", "sleep", "0.15"});
  // Small steps after the press, since a drag starts only once the pointer has moved some distance
  // with the button down. From (70, 60) they go to (80, 65), (90, 70) and (100, 75).
  for (int step = 1; step <= 3; ++step) move(from.first + 10 * step, from.second + 5 * step);
  // Ends 15 pixels right of and below the target, so the target needs that much room. The page
  // zone's point (260, 80) leads to a release at (275, 95), inside the zone from 200 to 350 and
  // from 20 to 170.
  for (int step = 0; step <= 3; ++step) move(to.first + 5 * step, to.second + 5 * step);
  args.insert(args.end(), {"mouseup", "1", "sleep", "0.15"});
  auto ran = base::run_and_wait({.program = "xdotool", .args = args});
  ASSERT_TRUE(ran && ran->success()) << (ran ? "xdotool failed" : ran.error());
}

// Global because the GTK callback below is connected without user data. It has to be set before
// the drag begins.
std::string g_dragged_file_uri;

void offer_dragged_file(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  // GTK expects a list that ends in a null pointer and copies it, so a local array is enough.
  gchar* uris[] = {g_dragged_file_uri.data(), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

// The screen position of a point of a widget's window.
std::pair<int, int> on_screen(GtkWidget* widget, int x, int y) {
  int left = 0, top = 0;
  // Needs a widget that already has its GDK window, which is why the test checks that both widgets
  // are mapped before it asks for positions.
  gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
  return {left + x, top + y};
}

// With its drag-and-drop handling off the shell takes no drops itself: the
// page's own drag-and-drop and its drop of files work as in a browser.
TEST(Window, PageDragAndDropWorksWithTheShellsHandlingOff) {
  // A missing xdotool fails the test and does not skip it, so a badly prepared machine is noticed.
  ASSERT_TRUE(base::find_on_path("xdotool")) << "xdotool is missing; scripts/setup installs it";
  WindowOptions options = options_for("main", WebContent::app("drag.html"));
  options.drag_and_drop = false;
  auto window = g_app->create_window(options);
  ASSERT_TRUE(window);
  ASSERT_TRUE(wait_for_page(*window, local_address("drag.html")));
  const std::string dropped = ::testing::TempDir() + "dropped.txt";
  std::ofstream(dropped) << "x";
  g_dragged_file_uri = "file://" + dropped;
  // Beside it, a window of another program's kind that offers a file.
  std::pair<int, int> page_box, page_zone, file_box;
  GtkWidget* source = nullptr;
  ASSERT_TRUE(window->with_webview([&](NativeWebView*) {
    source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // At 700 pixels from the left it stays clear of a page window 400 wide near the left edge. An
    // overlap would send the pointer to the wrong window.
    gtk_window_move(GTK_WINDOW(source), 700, 0);
    gtk_window_set_default_size(GTK_WINDOW(source), 200, 200);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(source), box);
    GtkTargetEntry uri_list{const_cast<char*>("text/uri-list"), 0, 0};
    // The box offers nothing but a list of addresses, and only for copying. That is how the page
    // can tell this drag from its own, which carries plain text.
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uri_list, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get", G_CALLBACK(offer_dragged_file), nullptr);
    gtk_widget_show_all(source);
  }));
  ASSERT_TRUE(eventually([&] {
    bool mapped = false;
    EXPECT_TRUE(window->with_webview([&](NativeWebView* webview) {
      mapped = gtk_widget_get_mapped(source) && gtk_widget_get_mapped(GTK_WIDGET(webview));
      if (!mapped) return;
      // Points inside the elements of drag.html: the box covers 20 to 120 by 20 to 80, the zone
      // 200 to 350 by 20 to 170. The file's point is the middle of its 200 by 200 window.
      page_box = on_screen(GTK_WIDGET(webview), 50, 40);
      page_zone = on_screen(GTK_WIDGET(webview), 260, 80);
      file_box = on_screen(source, 100, 100);
    }));
    return window->url() && mapped;  // url() waits for the look above
  }));
  auto seen = [&] { return js(*window, "return window.__dnd;"); };

  drag_with_xdotool(page_box, page_zone);
  // The page notes each kind of event once, so a complete drag gives five entries however many
  // dragover events there were.
  EXPECT_TRUE(eventually([&] { return seen().size() >= 5; }));
  EXPECT_EQ(seen(), json({"dragstart", "dragenter", "dragover", "drop:moved", "dragend"}));

  // Emptied between the two drags; otherwise the kinds already noted would be left out the second
  // time.
  ASSERT_EQ(js(*window, "window.__dnd = []; return true;"), true);
  drag_with_xdotool(file_box, page_zone);
  // Three entries and not five: this drag starts in another window, so the page sees no dragstart
  // and no dragend.
  EXPECT_TRUE(eventually([&] { return seen().size() >= 3; }));
  const json file_drop = seen();
  ASSERT_EQ(file_drop.size(), 3u) << file_drop;
  EXPECT_EQ(file_drop[0], "dragenter");
  EXPECT_EQ(file_drop[1], "dragover");
  EXPECT_THAT(file_drop[2].get<std::string>(), ::testing::AnyOf("drop:file:dropped.txt", "drop:uri-list"));

  ASSERT_TRUE(window->with_webview([source](NativeWebView*) { gtk_widget_destroy(source); }));
  close_and_wait(*window);
}

TEST(Window, EventListenerHearsFocusAndClose) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  std::vector<std::pair<WindowEvent::Kind, bool>> events;  // GUI thread
  ASSERT_TRUE(window->on_window_event([&events](const WindowEvent& event) {
    // Moves and resizes come at times and in numbers the test does not control, so they are left
    // out of the exact comparison below.
    if (event.kind != WindowEvent::Kind::Moved && event.kind != WindowEvent::Kind::Resized) {
      events.emplace_back(event.kind, event.focused);
    }
  }));
  // The same focus change a window manager would send.
  ASSERT_TRUE(window->with_webview([](NativeWebView* webview) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(webview));
    for (bool in : {true, false}) {
      GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
      // gdk_event_free drops a reference to the event's window. Without the extra one taken here
      // the window would lose a reference that the widget still counts on.
      focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
      focus->focus_change.in = in;
      gtk_widget_send_focus_change(top, focus);
      gdk_event_free(focus);
    }
  }));
  close_and_wait(*window);
  using K = WindowEvent::Kind;
  // Read once the window is gone, so nothing more is added. The request to close has to come
  // before the destruction, and focused is false for both.
  EXPECT_EQ(events, (std::vector<std::pair<K, bool>>{
                        {K::Focused, true}, {K::Focused, false}, {K::CloseRequested, false}, {K::Destroyed, false}}));
}

// --- assets and web data ---

TEST(Assets, ServedOnTheAppScheme) {
  auto window = open("main", WebContent::app("index.html"), local_address("index.html"));
  ASSERT_TRUE(window);
  // An address that cannot be fetched may throw or answer with a status. The last entry compares
  // with 200, so either way of refusing the other host gives false.
  auto fetched = js(*window, R"(
    var r = await fetch("tovik://localhost/data.bin");
    var bytes = Array.from(new Uint8Array(await r.arrayBuffer()));
    var ok = bytes.length === 256 && bytes.every(function (b, i) { return b === i; });
    var page = await fetch("tovik://localhost/nothing-here");
    var other;
    try { other = (await fetch("tovik://other/index.html")).status; } catch (e) { other = "refused"; }
    var body = await page.blob();
    return [r.status, ok, page.status, (await body.text()).indexOf("__pageSaw") >= 0,
            body.type.indexOf("text/html") === 0, other === 200];)");
  // A page of no asset answers the start page; another host of the scheme
  // is not served.
  EXPECT_EQ(fetched, json({200, true, 200, true, true, false}));
  close_and_wait(*window);
}

TEST(WebData, KeptPerUserAndClearedOnRequest) {
  REQUIRE_SERVERS();
  const std::string address = "https://app.tovik.localhost/page";
  auto window = open("main", remote(address), address);
  ASSERT_TRUE(window);
  // The max-age makes it a cookie that is kept on disk; a session cookie would not be. The secure
  // attribute is one reason the page has to come over https.
  ASSERT_TRUE(run_js(*window, "document.cookie = 'kept=1; max-age=3600; secure'; localStorage.setItem('k', 'v'); return true;"));
  std::string data_dir = web_data_directory(harness::kTestIdentifier);
  EXPECT_EQ(data_dir, std::string(g_get_user_data_dir()) + "/" + std::string(harness::kTestIdentifier));
  // The cookie file is written some time after the page sets the cookie, so its appearance is
  // waited for.
  EXPECT_TRUE(eventually([&] { return std::filesystem::exists(data_dir + "/cookies.sqlite"); }));
  EXPECT_EQ(js(*window, "return document.cookie;"), "kept=1");

  ASSERT_TRUE(window->clear_all_browsing_data());
  // Clearing may still be under way when the call returns. Each try loads the page again and reads
  // both stores, until the cookie string is empty and the localStorage entry is null.
  EXPECT_TRUE(eventually([&] {
    (void)window->navigate(*Url::parse(address));
    if (!wait_for_page(*window, address)) return false;
    auto left = run_js(*window, "return [document.cookie, localStorage.getItem('k')];");
    return left && *left == json({"", nullptr});
  }));
  close_and_wait(*window);
}

// --- process life (child copies of this program) ---

base::Result<base::Captured> run_child(const std::string& scenario) {
  // Starts this same binary, however it was called. The --child argument makes main() run the one
  // scenario and no tests.
  base::Command command;
  command.program = "/proc/self/exe";
  command.args = {"--child=" + scenario};
  return base::run_and_capture(command);
}

TEST(Process, EndsWithZeroWhenTheLastWindowCloses) {
  auto child = run_child("last-window");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->status.exited);
  EXPECT_EQ(child->status.code, 0);
  // An exact comparison: standard error is joined to the output in the child, so an unexpected
  // report from the shell would fail the test too.
  EXPECT_EQ(child->out, "closing\n");
}

TEST(Process, EndsWithTheCodeOfAnExitRequest) {
  auto child = run_child("exit-code");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->status.exited);
  // Seven is neither a normal end nor one of the child's own codes, 90 and 91, so it can only be
  // what the scenario passed to exit().
  EXPECT_EQ(child->status.code, 7);
}

TEST(Process, AFailedSetupIsFatal) {
  auto child = run_child("setup-fails");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->status.exited);
  EXPECT_NE(child->status.code, 0);
  EXPECT_EQ(child->out, "Failed to setup app: no window today\n");
}

TEST(Process, NoDisplayIsReportedAndEndsTheProcess) {
  auto child = run_child("no-display");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->status.exited);
  EXPECT_EQ(child->status.code, 1);
  // Searches and does not compare, because GTK may add lines of its own. Code 1 also shows that
  // the shell ended the process, as the child's own report of a failed build uses 91.
  EXPECT_NE(child->out.find("Failed to initialize GTK"), std::string::npos) << child->out;
}

TEST(Process, WithoutTheGlobalApiTheInternalInterfaceStillWorks) {
  auto child = run_child("no-global-api");
  ASSERT_TRUE(child);
  EXPECT_EQ(child->status.code, 0);
  EXPECT_EQ(child->out, R"(["undefined",{"ok":"Tovik-typing"}])" "\n");
}

// The scenarios the child copies run. Standard error goes to standard output
// so that the parent sees the shell's reports.
[[noreturn]] void child_main(const std::string& scenario) {
  dup2(STDOUT_FILENO, STDERR_FILENO);
  // Has to happen before build(), as GTK reads the display's name from the environment when it
  // starts.
  if (scenario == "no-display") g_unsetenv("DISPLAY");
  AppBuilder builder;
  builder.invoke_handler(test_handler);
  builder.setup([scenario](AppHandle& app) -> base::Status {
    if (scenario == "setup-fails") return base::err(std::string("no window today"));
    auto window = app.create_window(options_for("main", WebContent::app("index.html")));
    if (!window) return base::err(window.error());
    // The page is waited for on a thread of its own, because the hook has to return before the
    // shell can go on to load it. The thread outlives the hook, so app and window are captured as
    // copies.
    std::thread([scenario, app, window = *window]() {
      // A code of its own, so that a page that did not load is not mistaken for a result of the
      // scenario.
      if (!wait_for_page(window, local_address("index.html"))) std::_Exit(90);
      if (scenario == "last-window") {
        std::printf("closing\n");
        // Output to a pipe is buffered, and closing the last window ends the process from another
        // thread. The line is therefore pushed out first.
        std::fflush(stdout);
        (void)window.close();
      } else if (scenario == "exit-code") {
        app.exit(7);
      } else if (scenario == "no-global-api") {
        // The braces evaluate in order and make an array of two entries, which the parent compares
        // as text.
        json seen = {js(window, "return typeof window.__TOVIK_SHELL__;"),
                     invoke(window, "plugin:app|name", "{}", "window.__TOVIK_SHELL_INTERNALS__")};
        std::printf("%s\n", seen.dump().c_str());
        app.exit(0);
      }
    }).detach();
    return {};
  });
  auto app = builder.build(test_context(scenario != "no-global-api"));
  if (!app) {
    std::printf("build failed: %s\n", app.error().c_str());
    std::exit(91);
  }
  app->run();
}

}  // namespace
}  // namespace tovik::shell

int main(int argc, char** argv) {
  using namespace tovik::shell;
  std::string first = argc > 1 ? argv[1] : "";
  // Comes before anything else in main(): a child must not run the tests or try to bind the ports
  // its parent holds. "--child=" is eight characters long, so "--child=exit-code" gives
  // "exit-code".
  if (first.rfind("--child=", 0) == 0) child_main(first.substr(8));

  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CloseStrayWindows);
  // Static, so that the objects the server threads refer to do not go away with main()'s stack
  // frame.
  static Servers servers;
  g_servers_up = start_servers(servers);
  if (!g_servers_up) std::fprintf(stderr, "note: loopback servers not running; remote-page tests skip\n");

  AppBuilder builder;
  builder.invoke_handler(test_handler);
  if (const char* pki = std::getenv("TOVIK_TEST_PKI_DIR")) {
    // The hosts that must be refused are on this list as well. Without a trusted certificate their
    // pages would not load at all, and the access tests could not show that it is the shell's
    // rules that refuse them.
    builder.trust_certificate(std::string(pki) + "/trust.pem",
                              {"app.tovik.localhost", "globe.tovik.localhost", "sub.tovik.localhost",
                               "tovik.localhost", "other.localhost", "eviltovik.localhost"});
  }
  // A hidden window that stays open for the whole run. The tests close their own windows, and
  // without this one the shell would see its last window close and end the process after the first
  // test.
  WindowOptions anchor = options_for("anchor", WebContent::app("index.html"));
  anchor.visible = false;
  // The first callback stores the handle the tests work with, and the second runs them; its result
  // becomes the exit code.
  return harness::run_tests_in_shell(
      builder, test_context(), anchor, [](AppHandle& app) { g_app = app; }, [] { return RUN_ALL_TESTS(); });
}
