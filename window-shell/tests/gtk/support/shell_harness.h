// Test helpers for programs that run the window shell: an in-memory asset
// source, running JavaScript in a web view from a test thread, and waiting.
// Header-only; the e2e tests and the benchmark include it.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "window-shell/shell.h"

namespace tovik::shell::harness {

using namespace std::chrono_literals;

class MapAssets : public AssetSource {
 public:
  explicit MapAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
    auto it = files_.find(std::string(key));
    if (it == files_.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  std::vector<std::string> keys() const override {
    std::vector<std::string> keys;
    for (const auto& [key, value] : files_) keys.push_back(key);
    return keys;
  }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> files_;
};

// Runs `body` as the body of an async function in the web view's page (main
// world, top frame) and returns its JSON result. Call from a thread other
// than the GUI thread.
inline base::Result<nlohmann::json> run_js(const WebviewWindow& window, const std::string& body,
                                           std::chrono::milliseconds timeout = 20s) {
  struct Wait {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<base::Result<nlohmann::json>> result;
  };
  auto wait = std::make_shared<Wait>();
  auto finished = [](GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Wait>> holder(static_cast<std::shared_ptr<Wait>*>(data));
    GError* error = nullptr;
    JSCValue* value =
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    std::optional<base::Result<nlohmann::json>> answer;
    if (value == nullptr) {
      answer.emplace(base::err(std::string(error != nullptr ? error->message : "no result")));
      if (error != nullptr) g_error_free(error);
    } else {
      char* text = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
      answer.emplace(text != nullptr ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json());
      g_free(text);
      g_object_unref(value);
    }
    std::lock_guard lock((*holder)->mutex);
    (*holder)->result = std::move(answer);
    (*holder)->done.notify_all();
  };
  auto posted = window.with_webview([body, wait, finished](NativeWebView* webview) {
    webkit_web_view_call_async_javascript_function(webview, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   finished, new std::shared_ptr<Wait>(wait));
  });
  if (!posted) return base::err(posted.error());
  std::unique_lock lock(wait->mutex);
  if (!wait->done.wait_for(lock, timeout, [&] { return wait->result.has_value(); })) {
    return base::err(std::string("no answer from the page"));
  }
  return std::move(*wait->result);
}

// Polls `ready` until it holds; false when `limit` passes first. The limit
// only keeps a broken test from hanging.
inline bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds limit = 20s) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return ready();
}

// Waits until the window's document is the one at `address` and has loaded.
// (The web view reports a new address as soon as a load starts, while the
// old document is still there, so the page itself is asked.)
inline bool wait_for_page(const WebviewWindow& window, const std::string& address) {
  return eventually([&] {
    auto state = run_js(window, "return [location.href, document.readyState];", 5s);
    return state && *state == nlohmann::json({address, "complete"});
  });
}

// Builds the shell and runs `tests` in it: the setup hook opens `anchor`, a
// window that stays open so that tests closing theirs never close the last
// one, and starts `tests` on a thread of their own, which drive the shell as
// any other thread would; the process ends with what `tests` return. Returns
// 1 only when the shell cannot be built.
inline int run_tests_in_shell(AppBuilder& builder, AppContext context, WindowOptions anchor,
                              std::function<void(AppHandle&)> ready, std::function<int()> tests) {
  builder.setup([anchor, ready, tests](AppHandle& app) -> base::Status {
    ready(app);
    auto window = app.create_window(anchor);
    if (!window) return base::err(window.error());
    std::thread([app, tests]() { app.exit(tests()); }).detach();
    return {};
  });
  auto app = builder.build(std::move(context));
  if (!app) {
    std::fprintf(stderr, "cannot build the shell: %s\n", app.error().c_str());
    return 1;
  }
  app->run();
}

}  // namespace tovik::shell::harness
