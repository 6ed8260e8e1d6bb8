// WebviewWindow: operations on a window and its web view from any thread.
// Changing operations run at once on the GUI thread and are posted from
// elsewhere; close is always posted; the address query waits.
#include <functional>
#include <memory>
#include <utility>

#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

using Record = WebviewWindow::Record;
using Op = std::function<void(Record&)>;

constexpr const char* kLoopGone = "the event loop has ended";

std::string gone_text(const Record& record) { return "window `" + record.label + "` is gone"; }

enum class Posting { DirectOnGui, Always };

// Common path of the changing operations. Success means the operation ran or was queued, not that
// it took effect: a queued one is dropped without a report if the window goes first. The early
// check gives the caller of a dead window the "is gone" text.
base::Status change(const std::shared_ptr<Record>& record, Op op, Posting posting = Posting::DirectOnGui) {
  if (!record->alive.load()) return base::err(gone_text(*record));
  GuiDispatcher& gui = *record->app->gui;
  if (posting == Posting::DirectOnGui && gui.on_gui_thread()) {
    // No second check is needed here, since on_destroy clears alive on this same thread.
    op(*record);
    return {};
  }
  // The lambda shares ownership of the record, so it stays valid even if every handle is dropped
  // before the queue gets to it.
  bool posted = gui.post([record, op = std::move(op)]() {
    // The window may have gone while the operation waited in the queue.
    if (record->alive.load() && record->window != nullptr) op(*record);
  });
  if (!posted) return base::err(std::string(kLoopGone));
  return {};
}

GtkWindow* window_of(Record& record) { return GTK_WINDOW(record.window); }

}  // namespace

const std::string& WebviewWindow::label() const { return record_->label; }
bool WebviewWindow::is_alive() const { return record_->alive.load(); }

base::Status WebviewWindow::show() const {
  return change(record_, [](Record& r) { gtk_widget_show(r.window); });
}

base::Status WebviewWindow::hide() const {
  return change(record_, [](Record& r) { gtk_widget_hide(r.window); });
}

base::Status WebviewWindow::set_focus() const {
  return change(record_, [](Record& r) { gtk_window_present(window_of(r)); });
}

// The same path as the window manager's close button: "delete-event" first,
// so close listeners see it, then destruction.
base::Status WebviewWindow::close() const {
  // Being queued even on the GUI thread, this returns before any close listener has run for it.
  return change(record_, [](Record& r) { gtk_window_close(window_of(r)); }, Posting::Always);
}

base::Status WebviewWindow::maximize() const {
  return change(record_, [](Record& r) { gtk_window_maximize(window_of(r)); });
}

base::Status WebviewWindow::unmaximize() const {
  return change(record_, [](Record& r) { gtk_window_unmaximize(window_of(r)); });
}

base::Status WebviewWindow::set_fullscreen(bool on) const {
  return change(record_, [on](Record& r) {
    if (on) {
      gtk_window_fullscreen(window_of(r));
    } else {
      gtk_window_unfullscreen(window_of(r));
    }
  });
}

base::Status WebviewWindow::set_decorations(bool on) const {
  return change(record_, [on](Record& r) { gtk_window_set_decorated(window_of(r), on); });
}

base::Status WebviewWindow::center() const {
  return change(record_, [](Record& r) {
    GtkWindow* window = window_of(r);
    GdkDisplay* display = gtk_widget_get_display(r.window);
    GdkWindow* native = gtk_widget_get_window(r.window);
    // A window not yet realized has no GdkWindow, so the primary monitor stands in, then the first
    // one; with no monitor at all the window stays where it is.
    GdkMonitor* monitor = native != nullptr ? gdk_display_get_monitor_at_window(display, native)
                                            : gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    // The work area leaves out panels and may not start at zero: with an area of 1920 by 1050 at
    // (0, 30), a window of 800 by 600 goes to (560, 255). A window larger than the area overhangs
    // it on both sides.
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  });
}

base::Status WebviewWindow::set_size(LogicalSize inner) const {
  return change(record_, [inner](Record& r) {
    // Adding 0.5 before the cut rounds to the nearest pixel for sizes from zero up: 800.4 gives
    // 800 and 800.5 gives 801.
    int width = static_cast<int>(inner.width + 0.5), height = static_cast<int>(inner.height + 0.5);
    // A window that is not resizable takes its size from its content's request.
    if (!gtk_window_get_resizable(window_of(r))) {
      gtk_widget_set_size_request(GTK_WIDGET(r.webview), width, height);
    }
    gtk_window_resize(window_of(r), width, height);
  });
}

base::Status WebviewWindow::set_title(std::string title) const {
  return change(record_, [title = std::move(title)](Record& r) {
    gtk_window_set_title(window_of(r), title.c_str());
  });
}

base::Status WebviewWindow::navigate(const Url& url) const {
  // The address is taken now, so a queued load does not depend on the caller's Url.
  return change(record_, [address = url.href()](Record& r) {
    webkit_web_view_load_uri(r.webview, address.c_str());
  });
}

base::Result<std::string> WebviewWindow::url() const {
  auto record = record_;
  if (!record->alive.load()) return base::err(gone_text(*record));
  return record->app->gui->query<std::string>(
      [record]() -> base::Result<std::string> {
        // Checked again, as the window may be destroyed between the first check and this one on
        // the GUI thread.
        if (!record->alive.load() || record->webview == nullptr) return base::err(gone_text(*record));
        const char* address = webkit_web_view_get_uri(record->webview);
        return std::string(address != nullptr ? address : "");
      },
      kLoopGone);
}

base::Status WebviewWindow::clear_all_browsing_data(std::function<void()> then) const {
  // Mutable, because `then` is moved out below; this relies on change running an operation at most
  // once.
  return change(record_, [then = std::move(then)](Record& r) mutable {
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(r.webview);
    // Every data type, for all time; the outcome is not reported.
    if (!then) {
      webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr, nullptr);
      return;
    }
    auto on_cleared = [](GObject* source, GAsyncResult* result, gpointer pending) {
      // Takes back the heap copy made for the call below, so it is freed after running once.
      std::unique_ptr<std::function<void()>> after(static_cast<std::function<void()>*>(pending));
      GError* error = nullptr;
      webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
      // A failed clear is dropped and `then` runs all the same, on the GUI thread.
      if (error != nullptr) g_error_free(error);
      (*after)();
    };
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_cleared,
                                      new std::function<void()>(std::move(then)));
  });
}

base::Status WebviewWindow::with_webview(std::function<void(NativeWebView*)> fn) const {
  return change(record_, [fn = std::move(fn)](Record& r) { fn(r.webview); });
}

base::Status WebviewWindow::on_window_event(std::function<void(const WindowEvent&)> listener) const {
  // Listeners are added on the GUI thread, where events are sent out, so the list needs no lock.
  // When called from another thread, events that come before the queued step are missed.
  return change(record_, [listener = std::move(listener)](Record& r) {
    r.event_listeners.push_back(listener);
  });
}

}  // namespace tovik::shell
