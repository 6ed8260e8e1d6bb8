/*
 * Answers questions about windows and monitors by asking GTK and GDK afresh on each call, so it
 * holds no state of its own. Most handlers take just a window record and are wrapped by of_window,
 * which finds the target window and passes on the error when there is none. The two that list all
 * windows or need a point take the whole call instead. Sizes and positions are read in GTK's units
 * and scaled last, on the way into JSON. The table at the end ties each command name to its
 * handler.
 */
#include "window-shell/gtk/commands/window_commands.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/text.h"
#include "window-shell/gtk/commands/target_window.h"

namespace tovik::shell {
namespace {

using nlohmann::json;
using RecordRef = std::shared_ptr<WebviewWindow::Record>;

GtkWindow* gtk_window_of(const RecordRef& record) { return GTK_WINDOW(record->window); }

// The state the window system reports; none before the window is realized.
GdkWindowState state_of(const RecordRef& record) {
  GdkWindow* window = gtk_widget_get_window(record->window);
  // With no GdkWindow the flag set is empty, so the fullscreen, minimized, maximized and
  // always-on-top queries all answer false.
  return window != nullptr ? gdk_window_get_state(window) : GdkWindowState(0);
}

// A null monitor becomes JSON null, so callers can pass a GDK lookup's result straight in. A 1920
// x 1080 monitor at x = 1920 with scale 2 is answered as 3840 x 2160 at x = 3840.
json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return nullptr;
  int scale = gdk_monitor_get_scale_factor(monitor);
  // The scale multiplies every number below; a zero would collapse the rectangles to nothing.
  if (scale < 1) scale = 1;
  GdkRectangle geometry, work_area;
  gdk_monitor_get_geometry(monitor, &geometry);
  // The part of the monitor left over by panels and docks, in the same units as the geometry.
  gdk_monitor_get_workarea(monitor, &work_area);
  const char* model = gdk_monitor_get_model(monitor);
  // The model may be null, and a JSON string cannot be built from a null pointer.
  return {{"name", model != nullptr ? json(model) : json(nullptr)},
          {"size", physical_size(geometry.width, geometry.height, scale)},
          {"position", physical_position(geometry.x, geometry.y, scale)},
          {"workArea",
           {{"position", physical_position(work_area.x, work_area.y, scale)},
            {"size", physical_size(work_area.width, work_area.height, scale)}}},
          {"scaleFactor", double(scale)}};
}

// Needs no GdkWindow, so the monitor, pointer and display queries also work before the window is
// realized.
GdkDisplay* display_of(const RecordRef& record) { return gtk_widget_get_display(record->window); }

using WindowQuery = CommandAnswer (*)(const RecordRef& record);

// A command that answers `query` of the target window.
template <WindowQuery query>
CommandAnswer of_window(const Invoke& call) {
  // The query is a template argument, not a captured value, so each instance is a plain function
  // that fits a Command entry.
  auto record = target_window(call);
  if (!record) return base::err(record.error());
  return query(*record);
}

CommandAnswer scale_factor(const RecordRef& record) { return json(double(scale_factor_of(*record))); }

CommandAnswer inner_size(const RecordRef& record) {
  int width = 0, height = 0;
  // The size leaves out the window manager's frame: 800 x 600 at scale 2 is answered as 1600 x
  // 1200.
  gtk_window_get_size(gtk_window_of(record), &width, &height);
  return physical_size(width, height, scale_factor_of(*record));
}

CommandAnswer inner_position(const RecordRef& record) {
  int x = 0, y = 0;
  GdkWindow* window = gtk_widget_get_window(record->window);
  if (window != nullptr) {
    // The origin of the window's own area in root coordinates, inside any frame the window manager
    // adds.
    gdk_window_get_origin(window, &x, &y);
  } else {
    gtk_window_get_position(gtk_window_of(record), &x, &y);
  }
  return physical_position(x, y, scale_factor_of(*record));
}

// The frame's rectangle: with the window manager's decorations once the
// window is realized, else the window's own.
GdkRectangle frame_of(const RecordRef& record) {
  GdkRectangle frame{0, 0, 0, 0};
  GdkWindow* window = gtk_widget_get_window(record->window);
  if (window != nullptr) {
    gdk_window_get_frame_extents(window, &frame);
  } else {
    // The same two calls that the inner queries rely on, so inner and outer answers agree until
    // the window is realized.
    gtk_window_get_position(gtk_window_of(record), &frame.x, &frame.y);
    gtk_window_get_size(gtk_window_of(record), &frame.width, &frame.height);
  }
  return frame;
}

CommandAnswer outer_position(const RecordRef& record) {
  GdkRectangle frame = frame_of(record);
  return physical_position(frame.x, frame.y, scale_factor_of(*record));
}

CommandAnswer outer_size(const RecordRef& record) {
  GdkRectangle frame = frame_of(record);
  return physical_size(frame.width, frame.height, scale_factor_of(*record));
}

// The state is a set of flags that can be on together, such as minimized and maximized, so each
// query tests its own bit and not the whole value.
CommandAnswer is_fullscreen(const RecordRef& record) {
  return json((state_of(record) & GDK_WINDOW_STATE_FULLSCREEN) != 0);
}
CommandAnswer is_minimized(const RecordRef& record) {
  return json((state_of(record) & GDK_WINDOW_STATE_ICONIFIED) != 0);
}
CommandAnswer is_maximized(const RecordRef& record) {
  return json((state_of(record) & GDK_WINDOW_STATE_MAXIMIZED) != 0);
}
CommandAnswer is_always_on_top(const RecordRef& record) {
  return json((state_of(record) & GDK_WINDOW_STATE_ABOVE) != 0);
}
// GTK's gboolean is an int; without the cast to bool the page would get 1 or 0 in place of true or
// false. The queries below cast for the same reason.
CommandAnswer is_focused(const RecordRef& record) { return json(bool(gtk_window_is_active(gtk_window_of(record)))); }
CommandAnswer is_decorated(const RecordRef& record) {
  return json(bool(gtk_window_get_decorated(gtk_window_of(record))));
}
CommandAnswer is_resizable(const RecordRef& record) {
  return json(bool(gtk_window_get_resizable(gtk_window_of(record))));
}
// GTK has no switch of its own for maximizing: a window that can be resized
// can be maximized.
CommandAnswer is_maximizable(const RecordRef& record) {
  // The same condition that internal_toggle_maximize checks, so the two must change together.
  return json(bool(gtk_window_get_resizable(gtk_window_of(record))));
}
// Nor for minimizing, which the shell never takes away.
CommandAnswer is_minimizable(const RecordRef&) { return json(true); }
CommandAnswer is_closable(const RecordRef& record) {
  return json(bool(gtk_window_get_deletable(gtk_window_of(record))));
}
// The widget's own shown flag: a window that is minimized or covered by others still counts as
// visible.
CommandAnswer is_visible(const RecordRef& record) { return json(bool(gtk_widget_get_visible(record->window))); }
CommandAnswer is_enabled(const RecordRef& record) { return json(bool(gtk_widget_get_sensitive(record->window))); }

CommandAnswer title(const RecordRef& record) {
  const char* text = gtk_window_get_title(gtk_window_of(record));
  // A window without a title answers an empty string, so the page always gets a string here.
  return json(text != nullptr ? text : "");
}

CommandAnswer current_monitor(const RecordRef& record) {
  GdkWindow* window = gtk_widget_get_window(record->window);
  // GDK finds the monitor from where the GdkWindow lies, so an unrealized window has no current
  // monitor.
  if (window == nullptr) return json(nullptr);
  return monitor_json(gdk_display_get_monitor_at_window(display_of(record), window));
}

CommandAnswer primary_monitor(const RecordRef& record) {
  // GDK may know no primary monitor; monitor_json then answers null.
  return monitor_json(gdk_display_get_primary_monitor(display_of(record)));
}

CommandAnswer available_monitors(const RecordRef& record) {
  GdkDisplay* display = display_of(record);
  json monitors = json::array();
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
  }
  return monitors;
}

// The monitor whose physical rectangle holds the point {x, y}, or null.
CommandAnswer monitor_from_point(const Invoke& call) {
  // The arguments are read before the window is looked up, so a call with several mistakes reports
  // the first in this order.
  auto x = args::required_f64(call, "x");
  if (!x) return base::err(x.error());
  auto y = args::required_f64(call, "y");
  if (!y) return base::err(y.error());
  auto record = target_window(call);
  if (!record) return base::err(record.error());
  // The target window only chooses the display; where it lies has no effect on the answer.
  GdkDisplay* display = display_of(*record);
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    // Each monitor is scaled by its own factor, as in monitor_json, so the points compared here
    // match the rectangles the page was given.
    int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    double left = double(g.x) * scale, top = double(g.y) * scale;
    // The left and top edges belong to the monitor, the right and bottom ones do not. With a
    // monitor 1920 wide at x = 0 and scale 1, 1919.5 is inside and 1920 falls to the neighbour.
    // Where rectangles overlap, the lowest index wins.
    if (*x >= left && *x < left + double(g.width) * scale && *y >= top && *y < top + double(g.height) * scale) {
      return monitor_json(monitor);
    }
  }
  return json(nullptr);
}

// The pointer on the screen, in the target window's physical pixels.
CommandAnswer cursor_position(const RecordRef& record) {
  // A display can lack a seat, and a seat can lack a pointer; both end in the same error below.
  GdkSeat* seat = gdk_display_get_default_seat(display_of(record));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return base::err(std::string("no pointer on this display"));
  double x = 0, y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  int scale = scale_factor_of(*record);
  // Built by hand because physical_position takes whole numbers and would lose the fraction:
  // 100.25 at scale 2 is 200.5.
  return json{{"x", x * scale}, {"y", y * scale}};
}

// A theme named as a dark variant: "Adwaita:dark", "Yaru-dark".
bool is_dark_theme_name(std::string_view name) {
  // Case is ignored, and "-dark" counts only at the end: "Arc-Dark" matches, "Arc-Darker" does
  // not.
  const std::string lowered = base::ascii_lowercase(name);
  return lowered.find(":dark") != std::string::npos || lowered.ends_with("-dark");
}

// "dark" when GTK is asked for the dark variant or the theme is a dark one.
CommandAnswer theme(const RecordRef& record) {
  // The settings belong to the screen, so all windows on one screen get the same answer.
  GtkSettings* settings = gtk_settings_get_for_screen(gtk_widget_get_screen(record->window));
  gboolean prefer_dark = FALSE;
  char* name = nullptr;
  // The name comes back as a copy that this function must free; the closing nullptr ends the
  // property list.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
  // The null check comes first because a string_view cannot be made from a null pointer.
  bool dark = prefer_dark || (name != nullptr && is_dark_theme_name(name));
  g_free(name);
  return json(dark ? "dark" : "light");
}

// Android's activity and iOS's scene have no counterpart on Linux.
CommandAnswer no_such_thing(const RecordRef&) { return json(nullptr); }

// As a double click on a title bar: only a resizable window changes.
CommandAnswer internal_toggle_maximize(const RecordRef& record) {
  GtkWindow* window = gtk_window_of(record);
  if (!gtk_window_get_resizable(window)) return json(nullptr);
  // Both calls below are requests to the window manager, so is_maximized may still give the old
  // state just after this command has answered.
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return json(nullptr);
}

CommandAnswer get_all_windows(const Invoke& call) {
  json labels = json::array();
  for (const auto& record : call.webview.record()->app->windows.all()) {
    // A record can still be listed after its window has gone; its label is left out.
    if (record->alive.load()) labels.push_back(record->label);
  }
  return labels;
}

// Handlers that take a record need of_window around them to fit Command; those that take an Invoke
// stand bare. The names are what pages call, so renaming one breaks its callers.
constexpr std::array kWindowCommands{
    Command{"get_all_windows", CommandMode::Sync, get_all_windows},
    Command{"scale_factor", CommandMode::Sync, of_window<scale_factor>},
    Command{"inner_position", CommandMode::Sync, of_window<inner_position>},
    Command{"outer_position", CommandMode::Sync, of_window<outer_position>},
    Command{"inner_size", CommandMode::Sync, of_window<inner_size>},
    Command{"outer_size", CommandMode::Sync, of_window<outer_size>},
    Command{"is_fullscreen", CommandMode::Sync, of_window<is_fullscreen>},
    Command{"is_minimized", CommandMode::Sync, of_window<is_minimized>},
    Command{"is_maximized", CommandMode::Sync, of_window<is_maximized>},
    Command{"is_focused", CommandMode::Sync, of_window<is_focused>},
    Command{"is_decorated", CommandMode::Sync, of_window<is_decorated>},
    Command{"is_resizable", CommandMode::Sync, of_window<is_resizable>},
    Command{"is_maximizable", CommandMode::Sync, of_window<is_maximizable>},
    Command{"is_minimizable", CommandMode::Sync, of_window<is_minimizable>},
    Command{"is_closable", CommandMode::Sync, of_window<is_closable>},
    Command{"is_visible", CommandMode::Sync, of_window<is_visible>},
    Command{"is_enabled", CommandMode::Sync, of_window<is_enabled>},
    Command{"title", CommandMode::Sync, of_window<title>},
    Command{"current_monitor", CommandMode::Sync, of_window<current_monitor>},
    Command{"primary_monitor", CommandMode::Sync, of_window<primary_monitor>},
    Command{"monitor_from_point", CommandMode::Sync, monitor_from_point},
    Command{"available_monitors", CommandMode::Sync, of_window<available_monitors>},
    Command{"cursor_position", CommandMode::Sync, of_window<cursor_position>},
    Command{"theme", CommandMode::Sync, of_window<theme>},
    Command{"is_always_on_top", CommandMode::Sync, of_window<is_always_on_top>},
    Command{"activity_name", CommandMode::Sync, of_window<no_such_thing>},
    Command{"scene_identifier", CommandMode::Sync, of_window<no_such_thing>},
    Command{"internal_toggle_maximize", CommandMode::Sync, of_window<internal_toggle_maximize>},
};

}  // namespace

CommandTable window_commands() { return kWindowCommands; }

}  // namespace tovik::shell
