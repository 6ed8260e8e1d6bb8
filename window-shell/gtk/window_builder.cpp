/*
 * Builds a top-level GTK window around a WebKit web view and ties both to one shared record.
 * build_window registers the record before any widget exists, so a refused label costs no window;
 * it then creates the view, applies the options, connects the signals and only after that starts
 * the load. From there the signal handlers keep the record current: they pass window events to
 * listeners, reset the page state at each committed document, and at destruction mark the record
 * dead and clear its pointers.
 */
#include "window-shell/gtk/window_builder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "window-shell/gtk/bridge_protocol.h"
#include "window-shell/gtk/init_scripts.h"
#include "window-shell/gtk/ipc_bridge.h"
#include "window-shell/gtk/ipc_key.h"
#include "window-shell/gtk/menu_model.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

using Record = WebviewWindow::Record;
using RecordRef = std::shared_ptr<Record>;

// Each signal connection owns a reference to the record, so a signal that
// arrives late (while GTK tears the window down) still finds it.
template <class Callback>
void connect(gpointer instance, const char* signal, Callback callback, const RecordRef& record) {
  // The notifier deletes the heap copy once GLib drops the closure, so a connection needs no
  // cleanup of its own. G_CALLBACK discards the callback's type: its parameters must match the
  // signal, with the data pointer last.
  g_signal_connect_data(instance, signal, G_CALLBACK(callback), new RecordRef(record),
                        [](gpointer data, GClosure*) { delete static_cast<RecordRef*>(data); },
                        GConnectFlags(0));
}

// Takes only data set by connect(): a pointer to a shared pointer, hence the two dereferences.
Record& record_of(gpointer data) { return **static_cast<RecordRef*>(data); }

// Rounds to the nearest pixel for sizes from zero up: 639.5 gives 640.
int logical(double value) { return static_cast<int>(value + 0.5); }

// Scales 0 to 255 down to 0 to 1, so 51 becomes 0.2.
GdkRGBA rgba_of(const Color& c) {
  return GdkRGBA{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0};
}

void set_window_background(GtkWidget* window, const Color& color) {
  char css[128];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u,%u,%u,%.4f); }", color.r, color.g,
                color.b, color.a / 255.0);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  // Added to this window's own style context, so other windows keep their background; the context
  // holds a reference, which lets the provider go below.
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

void set_icon(GtkWindow* window, const RawImage& icon) {
  // Four bytes a pixel, so a 64 by 64 icon must hold 16384 bytes. An icon of another length is
  // skipped without an error, because the pixbuf would read by the stated size, not by the data's.
  std::size_t expected = std::size_t(icon.width) * icon.height * 4;
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != expected) return;
  GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  // Eight bits a channel with alpha, and rows that follow each other without padding.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width),
                                                int(icon.height), int(icon.width * 4));
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  g_bytes_unref(pixels);
}

// Leading slashes are dropped so that exactly one follows the host: "index.html", "/index.html"
// and "//index.html" give the same address, and an empty path gives the root.
std::string app_address(const std::string& path) {
  std::string_view rest = path;
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  return std::string(kAssetScheme) + "://" + std::string(kAssetHost) + "/" + std::string(rest);
}

// Hands `event` to the window's listeners.
void notify_window_event(Record& record, const WindowEvent& event) {
  // A copy: a listener may add listeners.
  auto listeners = record.event_listeners;
  // A listener added during this loop first hears the next event.
  for (auto& listener : listeners) listener(event);
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  notify_window_event(record_of(data), {WindowEvent::Kind::Focused, true});
  // FALSE lets GTK's own focus handling go on.
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  notify_window_event(record_of(data), {WindowEvent::Kind::Focused, false});
  return FALSE;
}

// GTK sends one signal for both moves and resizes, so the frame is compared with the last one to
// tell them apart. From the initial zeros, a first frame of 800 by 600 at (0, 0) reports only
// Resized; a later shift to (10, 0) reports only Moved.
gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  Record& record = record_of(data);
  GdkRectangle& last = record.last_frame;
  bool moved = event->x != last.x || event->y != last.y;
  bool resized = event->width != last.width || event->height != last.height;
  // Stored before the listeners run, so a configure event they set off is compared with the new
  // frame.
  last = GdkRectangle{event->x, event->y, event->width, event->height};
  if (moved) notify_window_event(record, {WindowEvent::Kind::Moved, false});
  if (resized) notify_window_event(record, {WindowEvent::Kind::Resized, false});
  return FALSE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  // Listeners are told but have no return value with which to keep the window open.
  notify_window_event(record_of(data), {WindowEvent::Kind::CloseRequested, false});
  return FALSE;  // go on and destroy the window
}

void on_destroy(GtkWidget*, gpointer data) {
  Record& record = record_of(data);
  // GTK may emit "destroy" more than once; the exchange lets only the first pass. As alive is
  // already false when Destroyed goes out, a listener that calls a window operation gets the "is
  // gone" error.
  if (!record.alive.exchange(false)) return;
  notify_window_event(record, {WindowEvent::Kind::Destroyed, false});
  // A listener may hold a handle to this very window; clearing the list breaks that ownership
  // cycle.
  record.event_listeners.clear();
  record.window = nullptr;
  record.layout = nullptr;
  record.webview = nullptr;
  record.window_menu.reset();
  auto& app = *record.app;
  // The last window closing ends the loop with 0 (unless an exit code is set).
  if (app.windows.remove(record.label) && app.loop != nullptr) app.quit(0);
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // A committed load is a new document: its listeners start afresh.
  Record& record = record_of(data);
  // Earlier load stages leave the old document in place, so its listeners and address stay until
  // the commit.
  record.page_listeners.clear();
  const char* address = webkit_web_view_get_uri(webview);
  record.committed_address = address != nullptr ? address : "";
}

// Each window gets its own manager, since the scripts carry that window's ipc_key. They run in the
// top frame only, before the page's own scripts.
WebKitUserContentManager* content_manager_for(const AppContext& context, const RecordRef& record,
                                              const std::optional<std::string>& window_script) {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  for (const std::string& source : initialization_scripts(context, record->ipc_key, window_script)) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  }
  // The signal's detail must equal the registered handler name. Connecting before registering
  // leaves no gap in which a message could arrive unheard.
  std::string signal = std::string("script-message-with-reply-received::") + kIpcHandlerName;
  connect(manager, signal.c_str(), on_script_message, record);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kIpcHandlerName,
                                                                         nullptr);
  return manager;
}

}  // namespace

base::Result<WebviewWindow> build_window(const std::shared_ptr<AppHandle::Core>& app, WindowOptions options) {
  app->gui->require_gui_thread("build_window");
  if (options.label.empty()) return base::err(std::string("a window label must not be empty"));
  if (app->web_context == nullptr) return base::err(std::string("the window system is not open"));

  auto record = std::make_shared<Record>(options.label, app);
  // Must be set before content_manager_for, which writes the key into the scripts.
  record->ipc_key = new_ipc_key();
  // The last step that can fail: no later path returns an error, so a registered record is not
  // left without its window.
  if (auto taken = app->windows.insert(record); !taken) return base::err(taken.error());

  WebKitUserContentManager* manager = content_manager_for(app->context, record, options.initialization_script);
  // Both properties can be set only at construction, so they cannot be added to a finished view.
  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app->web_context,
                                               "user-content-manager", manager, nullptr));
  g_object_unref(manager);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gwindow = GTK_WINDOW(window);
  record->window = window;
  record->webview = webview;

  gtk_window_set_title(gwindow, options.title.c_str());
  if (options.inner_size) {
    gtk_window_set_default_size(gwindow, logical(options.inner_size->width), logical(options.inner_size->height));
  }
  // GTK reads -1 as no size request.
  int min_width = -1, min_height = -1;
  if (options.min_inner_size) {
    min_width = logical(options.min_inner_size->width);
    min_height = logical(options.min_inner_size->height);
  }
  // A window that is not resizable takes its size from its content's request.
  if (!options.resizable && options.inner_size) {
    // With a minimum width of 400 and an inner width of 800, a fixed window requests 800, while a
    // resizable one requests 400 and takes 800 as its default.
    min_width = std::max(min_width, logical(options.inner_size->width));
    min_height = std::max(min_height, logical(options.inner_size->height));
  }
  gtk_widget_set_size_request(GTK_WIDGET(webview), min_width, min_height);
  gtk_window_set_resizable(gwindow, options.resizable);
  gtk_window_set_decorated(gwindow, options.decorations);
  gtk_window_set_keep_above(gwindow, options.always_on_top);
  gtk_window_set_skip_taskbar_hint(gwindow, options.skip_taskbar);
  gtk_window_set_skip_pager_hint(gwindow, options.skip_taskbar);
  gtk_window_set_accept_focus(gwindow, options.focused);
  gtk_window_set_focus_on_map(gwindow, options.focused);
  if (options.center) gtk_window_set_position(gwindow, GTK_WIN_POS_CENTER);
  if (options.maximized) gtk_window_maximize(gwindow);
  if (options.background_color) set_window_background(window, *options.background_color);
  if (options.webview_background_color) {
    GdkRGBA rgba = rgba_of(*options.webview_background_color);
    webkit_web_view_set_background_color(webview, &rgba);
  }
  if (app->context.window_icon) set_icon(gwindow, *app->context.window_icon);

  // Connected before the window can be shown, so its first configure and focus events are seen.
  connect(window, "focus-in-event", on_focus_in, record);
  connect(window, "focus-out-event", on_focus_out, record);
  connect(window, "configure-event", on_configure, record);
  connect(window, "delete-event", on_delete, record);
  connect(window, "destroy", on_destroy, record);
  connect(webview, "load-changed", on_load_changed, record);

  // In a box, so that a menu bar can go above the web view.
  record->layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Expand and fill give the view all the height a menu bar leaves.
  gtk_box_pack_end(GTK_BOX(record->layout), GTK_WIDGET(webview), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), record->layout);
  // Showing a window does not show its children, so they are shown here even for a hidden window;
  // a later show() then needs to touch only the window.
  gtk_widget_show(GTK_WIDGET(webview));
  gtk_widget_show(record->layout);

  std::string address = options.content.kind == WebContent::Kind::App ? app_address(options.content.location)
                                                                      : options.content.location;
  webkit_web_view_load_uri(webview, address.c_str());
  // Needs the layout, which holds the menu bar, and comes before the window is shown.
  if (app->app_menu) set_window_menu(*record, app->app_menu);
  if (options.visible) gtk_widget_show(window);
  return WebviewWindow(record);
}

}  // namespace tovik::shell
