// The page-call round trip of the window shell beside the same round trip
// through a bare WebKit script message handler with reply, in the same
// process and the same Local page: the shell's own smallest command, a small
// call, and a call with one string argument of 2.7 MB. Prints the figures and
// the median of their paired ratios (one pair a batch); asserts nothing.
//
// Run under a display: tests/harness/run-session --display -- shell_bench
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"

namespace tovik::shell {
namespace {

using nlohmann::json;
using namespace harness;

const char* kPage = "<!doctype html><title>bench</title><body>bench</body>";

// The shell's side: the command reads its argument and answers its length,
// as a command that stores a download chunk would.
bool bench_handler(Invoke&& call) {
  if (call.command == "bench_small") {
    call.resolver.resolve(args::optional_u64(call, "n").value().value_or(0));
    return true;
  }
  if (call.command == "bench_big") {
    auto text = args::required_text(call, "data");
    if (!text) {
      call.resolver.reject(text.error());
    } else {
      call.resolver.resolve(text->size());
    }
    return true;
  }
  return false;
}

// The bare side: the message is the same JSON text the page would send; the
// handler takes it out of the message and answers a number.
gboolean bare_handler(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  GBytes* bytes = jsc_value_to_string_as_bytes(message);
  JSCValue* answer = jsc_value_new_number(jsc_value_get_context(message), double(g_bytes_get_size(bytes)));
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

AppContext bench_context() {
  AppContext context;
  context.config.product_name = "bench";
  context.config.version = "0";
  context.config.identifier = "localhost.tovik.shell-bench";
  context.config.expose_global_api = true;
  context.global_scripts = std::vector<std::string>{page_api_script()};
  context.assets = std::make_unique<MapAssets>(std::map<std::string, std::string>{{"/index.html", kPage}});
  CommandGrant grant;
  grant.window_globs.push_back(*Glob::compile("main"));
  grant.origin = GrantOrigin::local();
  context.access.allowed["bench_small"] = {grant};
  context.access.allowed["bench_big"] = {grant};
  context.access.allowed["plugin:app|version"] = {grant};
  return context;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Mean milliseconds of one round trip, timed in the page over `rounds`
// calls made one after another.
double measure(const WebviewWindow& window, const std::string& call, int rounds) {
  std::string body = "var t0 = performance.now(); for (var i = 0; i < " + std::to_string(rounds) + "; i++) { await " +
                     call + "; } return (performance.now() - t0) / " + std::to_string(rounds) + ";";
  auto result = run_js(window, body, 300s);
  if (!result || !result->is_number()) {
    std::fprintf(stderr, "bench: %s failed: %s\n", call.c_str(), result ? result->dump().c_str() : result.error().c_str());
    return -1;
  }
  return result->get<double>();
}

struct Pair {
  const char* name;
  std::string shell_call, bare_call;
  int rounds;
};

void run_benchmark(AppHandle app, WebviewWindow window) {
  if (!wait_for_page(window, "tovik://localhost/index.html")) {
    std::fprintf(stderr, "bench: the page did not load\n");
    return app.exit(1);
  }
  // 2.7 MB of base64 text, the form in which a download chunk travels.
  auto made = run_js(window, R"(
    var alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", parts = [];
    for (var i = 0; i < 2700000; i++) parts.push(alphabet[(i * 7919) % 64]);
    window.__big = parts.join("");
    window.__bigArgs = { data: window.__big };
    window.__bigJson = JSON.stringify(window.__bigArgs);
    window.__bare = window.webkit.messageHandlers.bare;
    return window.__big.length;)");
  if (!made) return app.exit(1);

  // Both sides send the same JSON text for the arguments: the bare page
  // stringifies them itself, as the shell's page API does.
  const std::vector<Pair> pairs = {
      {"app version", "window.__TOVIK_SHELL__.core.invoke('plugin:app|version')",
       "window.__bare.postMessage(JSON.stringify({}))", 2000},
      {"small call", "window.__TOVIK_SHELL__.core.invoke('bench_small', { n: i })",
       "window.__bare.postMessage(JSON.stringify({ n: i }))", 2000},
      {"2.7 MB string", "window.__TOVIK_SHELL__.core.invoke('bench_big', window.__bigArgs)",
       "window.__bare.postMessage(JSON.stringify(window.__bigArgs))", 40},
  };
  std::printf("%-14s %12s %12s %8s\n", "round trip", "shell (ms)", "bare (ms)", "ratio");
  for (const auto& pair : pairs) {
    // Warm both paths, then alternate batches so that drift hits both alike.
    measure(window, pair.shell_call, pair.rounds / 10 + 1);
    measure(window, pair.bare_call, pair.rounds / 10 + 1);
    std::vector<double> shell, bare, ratio;
    const int batches = 11;
    for (int b = 0; b < batches; ++b) {
      shell.push_back(measure(window, pair.shell_call, pair.rounds / 5));
      bare.push_back(measure(window, pair.bare_call, pair.rounds / 5));
      ratio.push_back(shell.back() / bare.back());
    }
    std::printf("%-14s %12.4f %12.4f %8.2f\n", pair.name, median(shell), median(bare), median(ratio));
  }
  std::fflush(stdout);
  app.exit(0);
}

}  // namespace
}  // namespace tovik::shell

int main() {
  using namespace tovik::shell;
  AppBuilder builder;
  builder.invoke_handler(bench_handler);
  builder.setup([](AppHandle& app) -> tovik::base::Status {
    WindowOptions options;
    options.label = "main";
    options.content = WebContent::app("index.html");
    options.inner_size = LogicalSize{400, 300};
    auto window = app.create_window(options);
    if (!window) return tovik::base::err(window.error());
    // The bare handler sits on the same web view, beside the shell's own.
    (void)window->with_webview([](NativeWebView* webview) {
      WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(webview);
      g_signal_connect(manager, "script-message-with-reply-received::bare", G_CALLBACK(bare_handler), nullptr);
      webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bare", nullptr);
    });
    std::thread(run_benchmark, app, *window).detach();
    return {};
  });
  auto app = builder.build(bench_context());
  if (!app) {
    std::fprintf(stderr, "bench: %s\n", app.error().c_str());
    return 1;
  }
  app->run();
}
