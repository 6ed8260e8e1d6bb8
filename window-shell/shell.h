// The web-view window shell: a GTK 3 application whose windows each hold one
// WebKitGTK web view, with a page-to-native command bridge guarded by the
// context's access control.
//
// Threads: the thread that calls App::run() is the GUI thread; every GTK and
// WebKit call happens there. Handles (AppHandle, WebviewWindow, Resolver) may
// be copied and used from any thread: operations asked for elsewhere are
// posted to the GUI thread; changing operations return once posted, queries
// wait for the answer. On the GUI thread operations run at once, except
// close and exit, which are always posted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "window-shell/access_control.h"
#include "window-shell/context.h"
#include "window-shell/url.h"

// WebKit's own type, so that native hooks need not include WebKit here.
struct _WebKitWebView;

namespace tovik::shell {

using NativeWebView = ::_WebKitWebView;

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

// What a window shows first: a web address, or a page of the app's own assets
// ("splash.html") served on the shell's scheme tovik://localhost/.
struct WebContent {
  enum class Kind { External, App };
  Kind kind = Kind::App;
  std::string location;  // the address (External) or the asset path (App)
  static WebContent external(const Url& url) { return {Kind::External, url.href()}; }
  static WebContent app(std::string path) { return {Kind::App, std::move(path)}; }
};

// Window-builder options. Defaults: resizable, decorated, not kept above,
// listed in the taskbar, not centred, not maximized, visible, no minimum size,
// no background colours, drag-and-drop handling on, accepting focus.
struct WindowOptions {
  std::string label;
  WebContent content;
  std::string title;
  std::optional<LogicalSize> inner_size;
  std::optional<LogicalSize> min_inner_size;
  bool resizable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool center = false;
  bool maximized = false;
  bool visible = true;
  std::optional<Color> background_color;
  std::optional<Color> webview_background_color;
  // Whether the shell takes drops on the web view itself. This shell takes
  // none, so either way the web view stays a drop target as in a browser:
  // the page's own drag-and-drop and its drops of files keep working.
  bool drag_and_drop = true;
  bool focused = true;
  std::optional<std::string> initialization_script;
};

struct WindowEvent {
  enum class Kind { Focused, Resized, Moved, CloseRequested, Destroyed };
  Kind kind;
  bool focused = false;  // for Kind::Focused: gained (true) or lost (false)
};

// A window and its single web view. Copyable; usable from any thread. Every
// operation fails with a text once the window or the event loop is gone.
class WebviewWindow {
 public:
  const std::string& label() const;
  bool is_alive() const;

  base::Status show() const;
  base::Status hide() const;
  base::Status set_focus() const;
  base::Status close() const;  // as a user's close request; always posted
  base::Status maximize() const;
  base::Status unmaximize() const;
  base::Status set_fullscreen(bool on) const;
  base::Status set_decorations(bool on) const;
  base::Status center() const;
  base::Status set_size(LogicalSize inner) const;
  base::Status set_title(std::string title) const;

  // Web-view operations.
  base::Status navigate(const Url& url) const;
  base::Result<std::string> url() const;  // waits for the GUI thread
  // Every kind of website data, for all time; started, not awaited. `then`,
  // when given, runs on the GUI thread once the clearing has ended, whatever
  // its outcome.
  base::Status clear_all_browsing_data(std::function<void()> then = {}) const;
  // Runs `fn` with the native web view: at once on the GUI thread, posted
  // otherwise.
  base::Status with_webview(std::function<void(NativeWebView*)> fn) const;

  base::Status on_window_event(std::function<void(const WindowEvent&)> listener) const;

  struct Record;  // the shared, thread-safe record behind the handle
  explicit WebviewWindow(std::shared_ptr<Record> record);
  // For the shell's own code; the record's GTK pointers are GUI-thread only.
  const std::shared_ptr<Record>& record() const { return record_; }

 private:
  std::shared_ptr<Record> record_;
};

class AppHandle;

// The body of a page call: a JSON value, or raw bytes when the page passed an
// ArrayBuffer or typed array.
using Payload = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// Answers one page call exactly once, from any thread; later answers are
// dropped. Copies share the answer.
class Resolver {
 public:
  void resolve(nlohmann::json value) const;
  void reject(std::string error) const;
  bool answered() const;

  struct State;
  explicit Resolver(std::shared_ptr<State> state);

 private:
  std::shared_ptr<State> state_;
};

class AppHandle {
 public:
  // Builds a window; on the GUI thread at once, elsewhere posted and awaited.
  // A taken label fails with a text.
  base::Result<WebviewWindow> create_window(WindowOptions options) const;
  // Answers at once from the shell's table of windows.
  std::optional<WebviewWindow> get_window(std::string_view label) const;
  std::vector<WebviewWindow> windows() const;

  // Managed state, one value per type. manage() is false when the type is
  // already registered (the value then stays as it was).
  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    return manage_raw(std::type_index(typeid(T)), std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(state_raw(std::type_index(typeid(T))));
  }

  // To every page listening for `event` and to native listeners. Native
  // listeners run on the GUI thread (at once when emitted there). Pages get
  // the payload's keys in its order: a typed record comes as an ordered_json
  // (a plain json's keys are sorted).
  void emit(const std::string& event, const nlohmann::ordered_json& payload) const;
  void listen(const std::string& event, std::function<void(const nlohmann::json&)> listener) const;

  // Ends the event loop, and the process, with `code`; always posted. When it
  // cannot be posted, cleans up and exits at once.
  void exit(int code) const;

  const AppContext& context() const;

  struct Core;
  explicit AppHandle(std::shared_ptr<Core> core);

 private:
  bool manage_raw(std::type_index type, std::shared_ptr<void> value) const;
  std::shared_ptr<void> state_raw(std::type_index type) const;
  std::shared_ptr<Core> core_;
};

// One granted page call, as the bridge hands it to the program's handler.
struct Invoke {
  std::string command;
  Payload payload;
  WebviewWindow webview;      // the calling web view and its window
  std::string webview_label;  // the calling web view's label
  AppHandle app;
  Resolver resolver;
  std::vector<CommandGrant> grants;  // what the access check matched
  // The address of the document that made the call, the one the access check
  // judged: during a load the last committed document's (the web view then
  // already reports the address being loaded), otherwise the current one.
  std::string document_url;
};

// Takes a call and answers whether it took it. A handler that returns false
// must leave the call unanswered; the shell then rejects it with
// "Command {} not found".
using CommandHandler = std::function<bool(Invoke&&)>;
// Runs once on the GUI thread when the loop is ready, before any window. An
// error is fatal: "Failed to setup app: <error>".
using SetupHook = std::function<base::Status(AppHandle&)>;

class App {
 public:
  // Runs the event loop on this thread; never returns. Ends the process with 0
  // when the last window has closed, or with the code of an exit request.
  [[noreturn]] void run();
  AppHandle handle() const;

  struct Impl;
  explicit App(std::shared_ptr<Impl> impl);

 private:
  std::shared_ptr<Impl> impl_;
};

class AppBuilder {
 public:
  AppBuilder();
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& setup(SetupHook hook);
  // Trusts the certificate in `pem_path` for HTTPS to `hosts`, besides the
  // system store (test builds only).
  AppBuilder& trust_certificate(std::string pem_path, std::vector<std::string> hosts);
  // Opens the window system and registers the shell's own command groups.
  // When the window system cannot be opened, reports it and ends the process.
  base::Result<App> build(AppContext context);

 private:
  CommandHandler handler_;
  SetupHook setup_;
  std::string trust_pem_;
  std::vector<std::string> trust_hosts_;
};

// Argument readers of page calls, with the shell's exact error texts:
// "invalid args `{key}` for command `{command}`: {inner}", where inner is
// "command {command} missing required key {key}", "command {command} expected
// a value for key {key} but the IPC call used a bytes payload", or the JSON
// reader's "invalid type: ..., expected ..." / "invalid value: ..., expected ...".
namespace args {
base::Result<std::string> required_text(const Invoke& call, std::string_view key);
// The same text where it stands in the call, without a copy: valid while the
// call lives and its payload is unchanged (for long texts such as file chunks).
base::Result<std::string_view> required_text_view(const Invoke& call, std::string_view key);
base::Result<std::optional<std::string>> optional_text(const Invoke& call, std::string_view key);
base::Result<std::optional<float>> optional_f32(const Invoke& call, std::string_view key);
base::Result<std::optional<double>> optional_f64(const Invoke& call, std::string_view key);
base::Result<std::optional<std::uint64_t>> optional_u64(const Invoke& call, std::string_view key);
base::Result<double> required_f64(const Invoke& call, std::string_view key);
base::Result<std::uint32_t> required_u32(const Invoke& call, std::string_view key);
base::Result<std::uint64_t> required_u64(const Invoke& call, std::string_view key);
base::Result<std::optional<std::uint32_t>> optional_u32(const Invoke& call, std::string_view key);
base::Result<bool> required_bool(const Invoke& call, std::string_view key);
base::Result<std::optional<bool>> optional_bool(const Invoke& call, std::string_view key);
// A sequence of integers 0..255.
base::Result<std::vector<std::uint8_t>> required_bytes(const Invoke& call, std::string_view key);
// A sequence of strings.
base::Result<std::vector<std::string>> required_texts(const Invoke& call, std::string_view key);
// Any JSON value (null too), for arguments with parts of their own.
base::Result<nlohmann::json> required_json(const Invoke& call, std::string_view key);
// Any JSON value but null; absent or null gives none.
base::Result<std::optional<nlohmann::json>> optional_json(const Invoke& call, std::string_view key);
// The text of a required key the call lacks, for readers of other kinds.
std::string missing_key_text(const Invoke& call, std::string_view key);
// The invalid-args text for `key` with the inner message `inner`.
std::string invalid_args_text(const Invoke& call, std::string_view key, const std::string& inner);
// The calling window; fails with the shell's text when the calling web view is
// not its window's only web view.
base::Result<WebviewWindow> calling_window(const Invoke& call);
}  // namespace args

}  // namespace tovik::shell
