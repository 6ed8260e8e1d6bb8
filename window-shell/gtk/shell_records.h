// The shared records behind the shell's handles (shell.h). Fields marked
// "GUI thread" are touched only there; the rest is immutable or guarded.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "base/mutex.h"
#include "window-shell/core/resource_table.h"
#include "window-shell/gtk/gui_dispatcher.h"
#include "window-shell/gtk/page_listeners.h"
#include "window-shell/gtk/web_context.h"
#include "window-shell/gtk/window_registry.h"
#include "window-shell/shell.h"

namespace tovik::shell {

class MenuNode;
struct WindowMenu;

struct AppHandle::Core {
  Core(AppContext context, CommandHandler handler);

  const AppContext context;
  const CommandHandler handler;
  const std::shared_ptr<GuiDispatcher> gui;
  WindowRegistry windows;
  // What pages hold by number: images, menus, menu items.
  ResourceTable resources;
  // How many menus and menu items are alive, in the table or inside menus.
  const std::shared_ptr<std::atomic<std::size_t>> menu_nodes = std::make_shared<std::atomic<std::size_t>>(0);
  // GUI thread. The menu bar of every window, also of those built later.
  std::shared_ptr<MenuNode> app_menu;

  base::Mutex state_mutex;
  std::map<std::type_index, std::shared_ptr<void>> states GUARDED_BY(state_mutex);

  using NativeListener = std::function<void(const nlohmann::json&)>;
  base::Mutex listener_mutex;
  std::multimap<std::string, std::shared_ptr<NativeListener>> native_listeners GUARDED_BY(listener_mutex);

  // GUI thread. Quits the loop, which ends the process with `code` unless
  // an earlier request set the code.
  void quit(int code);

  // GUI thread.
  WebKitWebContext* web_context = nullptr;
  // Read at build, trusted by the first window (build_window).
  std::optional<TrustedCertificate> pending_trust;
  GMainLoop* loop = nullptr;
  std::optional<int> exit_code;  // the first exit request wins
};

struct WebviewWindow::Record {
  Record(std::string label, std::shared_ptr<AppHandle::Core> app);

  const std::string label;
  const std::shared_ptr<AppHandle::Core> app;
  // False once the window is destroyed; read from any thread.
  std::atomic<bool> alive{true};

  // GUI thread.
  GtkWidget* window = nullptr;
  GtkWidget* layout = nullptr;  // the window's child: a vertical box, menu bar above the web view
  WebKitWebView* webview = nullptr;
  std::shared_ptr<WindowMenu> window_menu;
  std::string ipc_key;
  std::vector<std::function<void(const WindowEvent&)>> event_listeners;
  PageListeners page_listeners;
  GdkRectangle last_frame{0, 0, 0, 0};
  // The address of the last committed document. While a load is on its way
  // the web view may already report the requested address, yet the calls
  // still come from the old document until the new one is committed.
  std::string committed_address;
  // The calling document's address as last parsed, and its origin
  // (calling_document.h).
  std::string calling_origin_address;
  std::optional<CallOrigin> calling_origin;
};

struct Resolver::State {
  State(std::shared_ptr<GuiDispatcher> gui, WebKitScriptMessageReply* reply, JSCContext* js);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Sends `reply_text` to the page: at once on the GUI thread, posted
  // otherwise.
  void deliver(std::shared_ptr<State> self, std::string reply_text);

  const std::shared_ptr<GuiDispatcher> gui;
  std::atomic<bool> answered{false};
  // GUI thread; both referenced, released on the GUI thread.
  WebKitScriptMessageReply* reply;
  JSCContext* js;
};

}  // namespace tovik::shell
