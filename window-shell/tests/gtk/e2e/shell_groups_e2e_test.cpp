// End-to-end tests of the shell's path, window, webview, image, resources and
// menu groups: real GTK windows under the session's Xvfb, a page of the app's
// own assets calling the commands through the page API, and GTK's own view
// of the windows read on the GUI thread to check the answers against.
//
// The shell's run() never returns, so this program brings its own main():
// the setup hook starts the tests on a thread of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "project_version.h"
#include "window-shell/shell.h"
#include "window-shell/tests/gtk/support/shell_harness.h"
#include "window-shell/tests/gtk/support/test_access.h"

namespace tovik::shell {
namespace {

using namespace harness;
using nlohmann::json;

// Filled by the setup callback in main(). open() dereferences it without a check, so no test may
// run before that callback has stored the handle.
std::optional<AppHandle> g_app;

// Holds no script of its own: whatever the tests run in the page is sent in through run_js(), by
// way of invoke() and js().
const char* kPage = R"(<!doctype html><html><body style="margin:0"><p>groups</p></body></html>)";

// Every command of the six groups that the program grants.
const std::vector<std::string> kGranted = {
    "plugin:path|resolve_directory",
    "plugin:path|resolve",
    "plugin:path|normalize",
    "plugin:path|join",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|basename",
    "plugin:path|is_absolute",
    "plugin:image|new",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:resources|close",
    "plugin:menu|new",
    "plugin:menu|append",
    "plugin:menu|prepend",
    "plugin:menu|insert",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|items",
    "plugin:menu|get",
    "plugin:menu|popup",
    "plugin:menu|create_default",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|text",
    "plugin:menu|set_text",
    "plugin:menu|is_enabled",
    "plugin:menu|set_enabled",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|is_checked",
    "plugin:menu|set_checked",
    "plugin:menu|set_icon",
    "plugin:webview|get_all_webviews",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:webview|internal_toggle_devtools",
    "plugin:window|get_all_windows",
    "plugin:window|scale_factor",
    "plugin:window|inner_position",
    "plugin:window|outer_position",
    "plugin:window|inner_size",
    "plugin:window|outer_size",
    "plugin:window|is_fullscreen",
    "plugin:window|is_minimized",
    "plugin:window|is_maximized",
    "plugin:window|is_focused",
    "plugin:window|is_decorated",
    "plugin:window|is_resizable",
    "plugin:window|is_maximizable",
    "plugin:window|is_minimizable",
    "plugin:window|is_closable",
    "plugin:window|is_visible",
    "plugin:window|is_enabled",
    "plugin:window|title",
    "plugin:window|current_monitor",
    "plugin:window|primary_monitor",
    "plugin:window|monitor_from_point",
    "plugin:window|available_monitors",
    "plugin:window|cursor_position",
    "plugin:window|theme",
    "plugin:window|is_always_on_top",
    "plugin:window|activity_name",
    "plugin:window|scene_identifier",
    "plugin:window|internal_toggle_maximize",
};

// Builds the context all tests share. Each command in kGranted gets the same grants, and so does
// plugin:event|listen. That one stays out of kGranted because the last test calls the entries its
// table leaves out with no arguments and expects them to succeed.
AppContext test_context() {
  AppContext context;
  context.config.product_name = "Tovik-typing";
  context.config.version = std::string(kProjectVersion);
  context.config.identifier = kTestIdentifier;
  // The scripts in invoke() and in the menu test reach the shell through the global
  // window.__TOVIK_SHELL__, so the page needs the API in global scope.
  context.config.expose_global_api = true;
  // The only asset. Its path has to agree with WebContent::app("index.html") in open() and main(),
  // and with the address in kIndex.
  context.assets = std::make_unique<MapAssets>(std::map<std::string, std::string>{{"/index.html", kPage}});
  std::vector<std::string> commands = kGranted;
  commands.push_back("plugin:event|listen");
  context.access = AccessControl();
  const auto grants = test_grants();
  for (const auto& command : commands) context.access.allowed[command] = grants;
  context.global_scripts = std::vector<std::string>{page_api_script()};
  return context;
}

// The address wait_for_page() waits for in open(); it names the one asset that test_context()
// serves.
const std::string kIndex = "tovik://localhost/index.html";

// Creates a window and waits for its page, so that scripts can be sent as soon as it returns. It
// uses EXPECT because gtest's ASSERT macros only work in functions returning void. A window that
// cannot be built gives nullopt, which callers must test; a page that does not load is recorded as
// a failure, but the window is still returned. The default title is checked by the first test for
// `private-two`.
std::optional<WebviewWindow> open(const std::string& label, std::string title = "groups test") {
  WindowOptions options;
  options.label = label;
  options.content = WebContent::app("index.html");
  options.title = std::move(title);
  // No test expects 420 by 310 itself; sizes are compared with what GTK and the page report.
  options.inner_size = LogicalSize{420, 310};
  auto window = g_app->create_window(options);
  EXPECT_TRUE(window) << (window ? "" : window.error());
  if (!window) return std::nullopt;
  EXPECT_TRUE(wait_for_page(*window, kIndex));
  return *window;
}

// Every test opens a window labelled `main`, and the first one compares the full list of windows,
// so a test has to wait until its windows are really gone. A failed ASSERT leaves only this
// helper, not the test that called it.
void close_and_wait(const WebviewWindow& window) {
  ASSERT_TRUE(window.close());
  ASSERT_TRUE(eventually([&] { return !window.is_alive(); }));
}

// {ok: value} or {err: text}.
json invoke(const WebviewWindow& window, const std::string& command, const json& args = json::object()) {
  // Dumping the command as JSON yields a quoted and escaped JavaScript string literal, and the
  // dumped arguments are a valid JavaScript expression, so neither needs further escaping. The
  // catch turns a refused command into an ordinary result, {err: ...}, which lets tests compare
  // the shell's error texts.
  std::string body = "try { return { ok: await window.__TOVIK_SHELL__.core.invoke(" + json(command).dump() + ", " +
                     args.dump() + ") }; } catch (e) { return { err: e }; }";
  auto result = run_js(window, body);
  // Fails only when the script itself could not be run or answered; a command the shell refuses
  // passes here. The caller then gets null, which contains neither `ok` nor `err`.
  EXPECT_TRUE(result) << command << ": " << (result ? "" : result.error());
  return result ? *result : json();
}

// The value of a call that must succeed.
json value_of(const WebviewWindow& window, const std::string& command, const json& args = json::object()) {
  json answer = invoke(window, command, args);
  // Tests for the key and not for its value, because many commands answer null on success: {ok:
  // null} passes and comes back as json(). A refusal is {err: ...}, which fails here with the full
  // answer in the message.
  EXPECT_TRUE(answer.contains("ok")) << command << " " << args.dump() << ": " << answer.dump();
  return answer.value("ok", json());
}

// Runs a body that returns its own value. Unlike invoke() it adds no try/catch and no ok/err
// wrapper, so the result is compared directly.
json js(const WebviewWindow& window, const std::string& body) {
  auto result = run_js(window, body);
  EXPECT_TRUE(result) << body << ": " << (result ? "" : result.error());
  return result ? *result : json();
}

// Runs `fn` with the window's GtkWindow on the GUI thread and gives back
// what it answers.
json on_gui(const WebviewWindow& window, std::function<json(GtkWindow*, WebKitWebView*)> fn) {
  // Shared between this frame and the posted closure: if the wait below gives up, the closure may
  // still run later and must find a live promise to set.
  auto done = std::make_shared<std::promise<json>>();
  auto future = done->get_future();
  auto posted = window.with_webview([fn, done](NativeWebView* webview) {
    // Looks up the top-level window from the web view, so one callback gives `fn` both widgets.
    // GTK may only be used on its own thread, so `fn` must return plain JSON and not widgets for
    // the test thread to use.
    done->set_value(fn(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(webview))), webview));
  });
  EXPECT_TRUE(posted);
  // The wait is bounded because get() alone would block for good if the closure never ran. The
  // text returned instead equals none of the values the tests expect, so the caller's comparison
  // fails and shows it.
  if (!posted || future.wait_for(10s) != std::future_status::ready) return json("no answer from the GUI thread");
  return future.get();
}

// Describes a monitor the way the shell answers it. GDK gives geometry and work area in logical
// pixels while the shell reports physical ones, hence the factor: at scale 2 a geometry of 960 x
// 540 becomes 1920 x 1080. The tests compare whole objects, so keys and nesting must match the
// shell's answer exactly. A monitor without a model name gets a null name.
json monitor_of(GdkMonitor* monitor) {
  GdkRectangle g, w;
  gdk_monitor_get_geometry(monitor, &g);
  gdk_monitor_get_workarea(monitor, &w);
  int s = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {
      {"name", model ? json(model) : json()},
      {"size", {{"width", g.width * s}, {"height", g.height * s}}},
      {"position", {{"x", g.x * s}, {"y", g.y * s}}},
      {"workArea",
       {{"position", {{"x", w.x * s}, {"y", w.y * s}}}, {"size", {{"width", w.width * s}, {"height", w.height * s}}}}},
      {"scaleFactor", s}};
}

// The window's menu bar, if it has one (the first child of its box).
GtkWidget* menu_bar_of(GtkWindow* gwindow) {
  // Runs on the GUI thread only. The list belongs to the caller and is freed, while the widgets in
  // it stay owned by the container, so the returned pointer is borrowed. An empty box gives a null
  // list, and a first child of another type, such as the web view, counts as no bar.
  GtkWidget* layout = gtk_bin_get_child(GTK_BIN(gwindow));
  GList* children = gtk_container_get_children(GTK_CONTAINER(layout));
  GtkWidget* first = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  return first != nullptr && GTK_IS_MENU_BAR(first) ? first : nullptr;
}

// Item `index` of the submenu of the first item of `shell` (a bar or popup).
GtkMenuItem* first_submenu_item(GtkWidget* shell, int index) {
  // Takes for granted that `shell` has at least one item and that this item has a submenu; neither
  // is checked. `index` counts from 0: with the File menu of the menu test, 0 is Save and 1 is
  // Wrap. An index past the end gives null. The item is borrowed from its menu, and only the lists
  // are freed.
  GList* top = gtk_container_get_children(GTK_CONTAINER(shell));
  GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(top->data));
  g_list_free(top);
  GList* items = gtk_container_get_children(GTK_CONTAINER(sub));
  auto* item = GTK_MENU_ITEM(g_list_nth_data(items, guint(index)));
  g_list_free(items);
  return item;
}

// Recognises a command the shell does not know, as opposed to a known command that did not find
// its target. Both texts contain "not found", so the start decides: "window `nobody` not found" is
// false here, as is "resource id 3 not found".
bool not_found(const json& answer) {
  if (!answer.contains("err") || !answer["err"].is_string()) return false;
  std::string text = answer["err"];
  // rfind with position 0 can match only at the start, so comparing it with 0 is a starts-with
  // test.
  return text.find("not found") != std::string::npos &&
         (text.rfind("Command ", 0) == 0 || text.rfind("plugin ", 0) == 0);
}

// A PNG of `image` as GdkPixbuf writes it, as a byte list.
json png_bytes(const std::vector<std::uint8_t>& rgba, int width, int height) {
  // g_bytes_new copies the pixels, and the pixbuf holds its own reference to that copy, so each
  // object is released separately below.
  GBytes* pixels = g_bytes_new(rgba.data(), rgba.size());
  // The row stride of width * 4 means rows are packed with no padding, the same layout
  // plugin:image|new takes: a row of a 2 pixel wide image is 8 bytes.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4);
  gchar* buffer = nullptr;
  gsize length = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, "png", nullptr, nullptr));
  // Converts each char to an unsigned byte. Where char is signed, a byte such as 137 is held as
  // -119, and the conversion brings it back to 137.
  json bytes = json(std::vector<std::uint8_t>(buffer, buffer + length));
  g_free(buffer);
  g_object_unref(pixbuf);
  g_bytes_unref(pixels);
  return bytes;
}

// All commands are sent from `main`; `private-two` serves as the window asked about by label, and
// as the one that must stay unaffected. The zero web view position and the equal window and web
// view sizes hold only without a menu bar, so this test has to run before the one that sets an app
// menu.
TEST(ShellGroups, WindowAnswersAgreeWithGtk) {
  // The title ends in a non-ASCII character, written as its two UTF-8 bytes, to show that such
  // text survives the way to GTK and to the page.
  auto window = open("main", "Groups \xD8\xAA");
  auto other = open("private-two");
  ASSERT_TRUE(window && other);
  // A window is shown asynchronously. Both waits must pass before GTK is asked, because the
  // closure below needs the widget's GdkWindow to find its monitor, and that is null until the
  // widget is realized.
  ASSERT_TRUE(eventually([&] { return value_of(*window, "plugin:window|is_visible") == true; }));
  ASSERT_TRUE(eventually([&] { return !value_of(*window, "plugin:window|current_monitor").is_null(); }));
  // Reads everything in one closure on the GUI thread, so the values belong to the same moment.
  json gtk = on_gui(*window, [](GtkWindow* gwindow, WebKitWebView*) {
    int width = 0, height = 0;
    // GTK's size is in logical pixels; the closure multiplies it by the scale factor below to get
    // the physical pixels inner_size answers.
    gtk_window_get_size(gwindow, &width, &height);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gwindow));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(gwindow));
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(gwindow)));
    json monitors = json::array();
    // The arrays are compared as a whole, so available_monitors must list the monitors in GDK's
    // index order.
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      monitors.push_back(monitor_of(gdk_display_get_monitor(display, i)));
    }
    return json{{"title", gtk_window_get_title(gwindow)},
                {"size", {{"width", width * scale}, {"height", height * scale}}},
                {"scale", scale},
                {"visible", bool(gtk_widget_get_visible(GTK_WIDGET(gwindow)))},
                {"monitor", monitor_of(monitor)},
                {"monitors", monitors}};
  });
  EXPECT_EQ(value_of(*window, "plugin:window|title"), "Groups \xD8\xAA");
  EXPECT_EQ(value_of(*window, "plugin:window|title"), gtk["title"]);
  EXPECT_EQ(value_of(*window, "plugin:window|inner_size"), gtk["size"]);
  EXPECT_EQ(value_of(*window, "plugin:window|scale_factor"), gtk["scale"]);
  EXPECT_EQ(value_of(*window, "plugin:window|is_visible"), true);
  EXPECT_EQ(value_of(*window, "plugin:window|current_monitor"), gtk["monitor"]);
  EXPECT_EQ(value_of(*window, "plugin:window|available_monitors"), gtk["monitors"]);
  // The page sees the same size.
  json page = js(*window, "return {width: innerWidth * devicePixelRatio, height: innerHeight * devicePixelRatio};");
  // innerWidth is in CSS pixels, so the script multiplies by devicePixelRatio to reach physical
  // pixels. nlohmann compares numbers by value, so 420 and 420.0 count as equal.
  EXPECT_EQ(value_of(*window, "plugin:window|inner_size"), page);
  EXPECT_EQ(value_of(*window, "plugin:webview|webview_size"), page);
  EXPECT_EQ(value_of(*window, "plugin:webview|webview_position"), json({{"x", 0}, {"y", 0}}));
  // The monitor's own corner is on it; a point far outside is on none.
  json corner = gtk["monitor"]["position"];
  // The top-left corner is part of the monitor, so the edge case of a point exactly on the origin
  // must still find it.
  EXPECT_EQ(value_of(*window, "plugin:window|monitor_from_point", corner), gtk["monitor"]);
  EXPECT_EQ(value_of(*window, "plugin:window|monitor_from_point", {{"x", -100000}, {"y", 0}}), json());

  // Another window by its label; a hidden one; an unknown one.
  EXPECT_EQ(value_of(*window, "plugin:window|title", {{"label", "private-two"}}), "groups test");
  // The label is passed explicitly from here on; the calls above without one were answered for the
  // asking window, `main`.
  ASSERT_TRUE(other->hide());
  EXPECT_TRUE(eventually([&] {
    return value_of(*window, "plugin:window|is_visible", {{"label", "private-two"}}) == false;
  }));
  // An unknown label must be refused and must not fall back to the asking window.
  EXPECT_EQ(invoke(*window, "plugin:window|title", {{"label", "nobody"}}),
            json({{"err", "window `nobody` not found"}}));
  // `anchor` is the window main() sets up; it is hidden but still listed. The exact list also
  // proves that no window of another test is left over.
  EXPECT_EQ(value_of(*window, "plugin:window|get_all_windows"), json({"anchor", "main", "private-two"}));
  EXPECT_EQ(value_of(*window, "plugin:webview|get_all_webviews"),
            json({{{"label", "anchor"}, {"windowLabel", "anchor"}},
                  {{"label", "main"}, {"windowLabel", "main"}},
                  {{"label", "private-two"}, {"windowLabel", "private-two"}}}));

  // The developer extras go on for the asking web view only.
  EXPECT_EQ(value_of(*window, "plugin:webview|internal_toggle_devtools"), json());
  // The gboolean is cast to bool because JSON true and the number 1 are not equal in nlohmann.
  auto extras = [](GtkWindow*, WebKitWebView* webview) {
    return json(bool(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(webview))));
  };
  EXPECT_EQ(on_gui(*window, extras), true);
  EXPECT_EQ(on_gui(*other, extras), false);
  EXPECT_EQ(value_of(*window, "plugin:webview|internal_toggle_devtools"), json());

  // Argument errors are the shell's texts.
  EXPECT_EQ(invoke(*window, "plugin:window|monitor_from_point", {{"x", 1}}),
            json({{"err",
                   "invalid args `y` for command `plugin:window|monitor_from_point`: command "
                   "plugin:window|monitor_from_point missing required key y"}}));
  // The label is optional, but a wrong type is an error and is not treated as if it had been left
  // out.
  EXPECT_EQ(invoke(*window, "plugin:window|title", {{"label", 5}}),
            json({{"err",
                   "invalid args `label` for command `plugin:window|title`: invalid type: integer `5`, "
                   "expected a string"}}));
  close_and_wait(*other);
  close_and_wait(*window);
}

// Follows an image through its life: made under a number, read through it, closed, and then
// unknown to every command. Refused arguments come after that.
TEST(ShellGroups, ImagesAreResourcesUntilClosed) {
  auto window = open("main");
  ASSERT_TRUE(window);
  std::vector<std::uint8_t> pixels;
  // 2 x 3 pixels of 4 bytes make 24 values, 0, 10, up to 230. They all fit in a byte and all
  // differ, so swapped channels, rows or columns would show in the comparison.
  for (int i = 0; i < 2 * 3 * 4; ++i) pixels.push_back(std::uint8_t(i * 10));
  json rid = value_of(*window, "plugin:image|new", {{"rgba", pixels}, {"width", 2}, {"height", 3}});
  ASSERT_TRUE(rid.is_number_unsigned());
  EXPECT_EQ(value_of(*window, "plugin:image|size", {{"rid", rid}}), json({{"width", 2}, {"height", 3}}));
  EXPECT_EQ(value_of(*window, "plugin:image|rgba", {{"rid", rid}}), json(pixels));
  // A page's decoded PNG comes back with the same pixels.
  json decoded = value_of(*window, "plugin:image|from_bytes", {{"bytes", png_bytes(pixels, 2, 3)}});
  // Exact equality is right here: PNG is lossless and stores colour apart from alpha, so even
  // these partly transparent pixels come back unchanged.
  EXPECT_EQ(value_of(*window, "plugin:image|rgba", {{"rid", decoded}}), json(pixels));

  EXPECT_EQ(value_of(*window, "plugin:resources|close", {{"rid", rid}}), json());
  std::string gone = "resource id " + rid.dump() + " not found";
  EXPECT_EQ(invoke(*window, "plugin:image|size", {{"rid", rid}}), json({{"err", gone}}));
  EXPECT_EQ(invoke(*window, "plugin:image|rgba", {{"rid", rid}}), json({{"err", gone}}));
  // Closing twice is an error with the same text as any other use of a closed number, not a silent
  // success.
  EXPECT_EQ(invoke(*window, "plugin:resources|close", {{"rid", rid}}), json({{"err", gone}}));
  // The same 24 bytes also fit 3 x 2, since only the product of the sides is fixed by the length.
  json next = value_of(*window, "plugin:image|new", {{"rgba", pixels}, {"width", 3}, {"height", 2}});
  EXPECT_NE(next, rid) << "a closed number is not given again";

  // A 1 x 1 image needs 1 * 1 * 4 = 4 bytes. All three values are valid bytes, so only the length
  // can be at fault.
  EXPECT_EQ(invoke(*window, "plugin:image|new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}),
            json({{"err", "rgba holds 3 bytes, but a 1 x 1 image takes 4 (4 a pixel)"}}));
  // The length is right this time, so the refusal can come only from 300, which is above the
  // largest byte, 255.
  EXPECT_EQ(invoke(*window, "plugin:image|new", {{"rgba", {1, 2, 3, 300}}, {"width", 1}, {"height", 1}}),
            json({{"err",
                   "invalid args `rgba` for command `plugin:image|new`: invalid value: integer `300`, "
                   "expected u8"}}));
  // Directory names are matched with their case: `home` exists, `Home` does not.
  EXPECT_EQ(invoke(*window, "plugin:path|resolve_directory", {{"directory", "Home"}}),
            json({{"err",
                   "invalid args `directory` for command `plugin:path|resolve_directory`: unknown variant "
                   "`Home`, expected one of `home`, `config`, `data`, `localData`, `cache`, `runtime`, "
                   "`temp`, `desktop`, `document`, `download`, `picture`, `audio`, `video`, `public`, "
                   "`template`, `font`, `appConfig`, `appData`, `appLocalData`, `appCache`, `appLog`"}}));
  EXPECT_EQ(invoke(*window, "plugin:image|from_bytes", {{"bytes", {71, 73, 70, 56}}}),
            json({{"err", "unsupported image format: PNG, JPEG and ICO are read"}}));
  // Menus and images share one set of resource numbers. A number that exists but belongs to
  // another kind gets its own error, distinct from "not found".
  json menu = value_of(*window, "plugin:menu|new", {{"kind", "menu"}});
  EXPECT_EQ(invoke(*window, "plugin:image|size", {{"rid", menu["rid"]}}),
            json({{"err", "resource id " + menu["rid"].dump() + " is not an image"}}));
  close_and_wait(*window);
}

// Takes one menu through its life: built from its items up, shown as a bar, changed, activated
// from the bar, by keyboard and from a popup, then replaced. The steps build on each other, since
// window.__menu collects every event and Wrap's check mark carries over.
TEST(ShellGroups, WindowMenuDeliversItsEventsToThePage) {
  auto window = open("main");
  ASSERT_TRUE(window);
  // The listener has to be in place before any item is activated. It stores only the payload,
  // which for a menu event is the item's id.
  ASSERT_EQ(js(*window, R"(
    window.__menu = [];
    await window.__TOVIK_SHELL__.event.listen("menu", function (e) { window.__menu.push(e.payload); });
    return true;)"),
            true);
  // Containers take the numbers of existing items, so the order is fixed: the two items first,
  // then the submenu holding them, then the menu holding the submenu.
  json save =
      value_of(*window, "plugin:menu|new",
               {{"kind", "normal"}, {"options", {{"id", "save"}, {"text", "Save"}, {"accelerator", "<Control>s"}}}});
  json wrap =
      value_of(*window, "plugin:menu|new", {{"kind", "check"}, {"options", {{"id", "wrap"}, {"text", "Wrap"}}}});
  json file = value_of(
      *window, "plugin:menu|new",
      {{"kind", "submenu"}, {"options", {{"text", "File"}, {"items", json::array({save["rid"], wrap["rid"]})}}}});
  // json::array is spelled out because a one-element brace list can be taken by nlohmann as the
  // element itself and not as a list.
  json menu =
      value_of(*window, "plugin:menu|new", {{"kind", "menu"}, {"options", {{"items", json::array({file["rid"]})}}}});
  // Measured while there is no bar, to be compared with the height once the bar takes its share.
  json before = value_of(*window, "plugin:webview|webview_size");
  ASSERT_EQ(value_of(*window, "plugin:menu|set_as_window_menu", {{"rid", menu["rid"]}}), json());

  // GTK's view: a menu bar above the web view, with the submenu and its items.
  auto labels = [](GtkWindow* gwindow, WebKitWebView*) {
    GtkWidget* bar = menu_bar_of(gwindow);
    if (bar == nullptr) return json("no menu bar");
    // One entry per top item: its label, then a [label, is a check item, is enabled] triple for
    // each item of its submenu. An item without a submenu adds only its label, as the inner list
    // is then null and freeing null is harmless.
    json shown = json::array();
    GList* top = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* t = top; t != nullptr; t = t->next) {
      json entry = {gtk_menu_item_get_label(GTK_MENU_ITEM(t->data))};
      GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
      GList* inner = sub ? gtk_container_get_children(GTK_CONTAINER(sub)) : nullptr;
      for (GList* i = inner; i != nullptr; i = i->next) {
        entry.push_back({gtk_menu_item_get_label(GTK_MENU_ITEM(i->data)), bool(GTK_IS_CHECK_MENU_ITEM(i->data)),
                         bool(gtk_widget_get_sensitive(GTK_WIDGET(i->data)))});
      }
      g_list_free(inner);
      shown.push_back(entry);
    }
    g_list_free(top);
    return shown;
  };
  EXPECT_EQ(on_gui(*window, labels), json::parse(R"([["File", ["Save", false, true], ["Wrap", true, true]]])"));
  // The web view now sits below the bar.
  EXPECT_TRUE(eventually([&] { return value_of(*window, "plugin:webview|webview_position")["y"].get<int>() > 0; }));
  // Read only after the wait above has seen the web view move down, since the layout changes some
  // time after the command has answered.
  EXPECT_LT(value_of(*window, "plugin:webview|webview_size")["height"].get<int>(), before["height"].get<int>());

  // Changes show in the bar at once.
  ASSERT_EQ(value_of(*window, "plugin:menu|set_text", {{"rid", save["rid"]}, {"text", "Save all"}}), json());
  ASSERT_EQ(value_of(*window, "plugin:menu|set_enabled", {{"rid", wrap["rid"]}, {"enabled", false}}), json());
  EXPECT_EQ(on_gui(*window, labels), json::parse(R"([["File", ["Save all", false, true], ["Wrap", true, false]]])"));
  ASSERT_EQ(value_of(*window, "plugin:menu|set_enabled", {{"rid", wrap["rid"]}, {"enabled", true}}), json());

  // Activating items, as a click does: the page gets their ids.
  auto activate = [](int index) {
    // The index is captured by value, because the returned closure runs on the GUI thread after
    // activate() has returned.
    return [index](GtkWindow* gwindow, WebKitWebView*) {
      gtk_menu_item_activate(first_submenu_item(menu_bar_of(gwindow), index));
      return json(true);
    };
  };
  // on_gui() waits for each closure to finish, so Save is activated before Wrap and the page must
  // see them in that order.
  on_gui(*window, activate(0));
  on_gui(*window, activate(1));
  EXPECT_TRUE(eventually([&] {
    return js(*window, "return window.__menu;") == json({"save", "wrap"});
  })) << js(*window, "return window.__menu;");
  // Activating a check item also flips it: Wrap started unchecked, so one activation leaves it
  // checked.
  EXPECT_EQ(value_of(*window, "plugin:menu|is_checked", {{"rid", wrap["rid"]}}), true);

  // The accelerator works in the window.
  on_gui(*window, [](GtkWindow* gwindow, WebKitWebView*) {
    // Goes through the accelerator groups attached to the window, so it works only if the shell
    // registered Control+S there. The return value is not examined; the third event below is the
    // proof.
    return json(bool(gtk_accel_groups_activate(G_OBJECT(gwindow), GDK_KEY_s, GDK_CONTROL_MASK)));
  });
  // The item now reads "Save all", yet the page still gets `save`: events carry the id, not the
  // text.
  EXPECT_TRUE(eventually([&] {
    return js(*window, "return window.__menu;") == json({"save", "wrap", "save"});
  })) << js(*window, "return window.__menu;");

  // The same menu as a popup: its items report to the page as well, and the
  // bar follows the check mark set there.
  ASSERT_EQ(value_of(*window, "plugin:menu|popup", {{"rid", menu["rid"]}, {"at", {{"x", 5}, {"y", 5}}}}), json());
  // The popup is found through the window it is attached to. GTK owns this list, so unlike the
  // lists from gtk_container_get_children it must not be freed. Item 1 of the popup's first
  // submenu is Wrap again, and activating it unchecks it.
  json popped = on_gui(*window, [](GtkWindow* gwindow, WebKitWebView*) {
    GList* popups = gtk_menu_get_for_attach_widget(GTK_WIDGET(gwindow));
    if (popups == nullptr) return json("no popup");
    gtk_menu_item_activate(first_submenu_item(GTK_WIDGET(popups->data), 1));
    gtk_menu_popdown(GTK_MENU(popups->data));
    return json(true);
  });
  EXPECT_EQ(popped, true);
  // The fourth event is the popup's: save, wrap, save, wrap. Waiting for it here keeps it from
  // being mistaken for one caused by the set_checked calls that follow.
  EXPECT_TRUE(eventually([&] { return js(*window, "return window.__menu.length;") == 4; }));
  // Setting the mark from the page is no activation.
  ASSERT_EQ(value_of(*window, "plugin:menu|set_checked", {{"rid", wrap["rid"]}, {"checked", true}}), json());
  // Wrap is unchecked after two activations, so setting true and then false changes the state both
  // times. If such changes counted as activations, the list below would hold more than four
  // entries.
  ASSERT_EQ(value_of(*window, "plugin:menu|set_checked", {{"rid", wrap["rid"]}, {"checked", false}}), json());
  EXPECT_EQ(js(*window, "return window.__menu;"), json({"save", "wrap", "save", "wrap"}));
  EXPECT_EQ(value_of(*window, "plugin:menu|is_checked", {{"rid", wrap["rid"]}}), false);
  // Asks the widget in the bar itself, since is_checked alone would not show that the visible mark
  // follows.
  EXPECT_EQ(on_gui(*window,
                   [](GtkWindow* gwindow, WebKitWebView*) {
                     return json(bool(gtk_check_menu_item_get_active(
                         GTK_CHECK_MENU_ITEM(first_submenu_item(menu_bar_of(gwindow), 1)))));
                   }),
            false);
  // GTK's list of attached menus is null once the last one is detached, and this happens some time
  // after the popup is closed, hence the wait.
  EXPECT_TRUE(eventually([&] {
    return on_gui(*window, [](GtkWindow* gwindow, WebKitWebView*) {
             return json(gtk_menu_get_for_attach_widget(GTK_WIDGET(gwindow)) == nullptr);
           }) == true;
  })) << "a closed popup goes";

  // Replacing the bar; errors of building.
  json other = value_of(*window, "plugin:menu|create_default");
  ASSERT_EQ(value_of(*window, "plugin:menu|set_as_window_menu", {{"rid", other["rid"]}}), json());
  json top = on_gui(*window, labels);
  // `labels` answers with a text when there is no bar; stopping here keeps the indexing below from
  // being applied to a string.
  ASSERT_TRUE(top.is_array());
  EXPECT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0][0], "File");
  // Save still sits in File although that menu is no longer the window's bar: replacing a bar does
  // not take its menu apart. The message names the item by id.
  EXPECT_EQ(invoke(*window, "plugin:menu|append", {{"rid", menu["rid"]}, {"items", json::array({save["rid"]})}}),
            json({{"err", "menu item `save` is already in a menu; remove it there first"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|append", {{"rid", file["rid"]}, {"items", json::array({file["rid"]})}}),
            json({{"err", "a submenu cannot be put inside itself"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|append", {{"rid", file["rid"]}, {"items", json::array({other["rid"]})}}),
            json({{"err", "a menu cannot be an item of another menu"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|popup", {{"rid", menu["rid"]}, {"at", {{"x", 1}}}}),
            json({{"err", "invalid args `at` for command `plugin:menu|popup`: missing field `y`"}}));
  // An explicit null and a missing key are told apart: this one is a wrong type, the next a
  // missing required key.
  EXPECT_EQ(invoke(*window, "plugin:menu|append", {{"rid", menu["rid"]}, {"items", nullptr}}),
            json({{"err",
                   "invalid args `items` for command `plugin:menu|append`: invalid type: null, expected a "
                   "sequence"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|append", {{"rid", menu["rid"]}}),
            json({{"err",
                   "invalid args `items` for command `plugin:menu|append`: command plugin:menu|append "
                   "missing required key items"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|set_accelerator", {{"rid", save["rid"]}, {"accelerator", "<Nope>"}}),
            json({{"err", "invalid accelerator `<Nope>`"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|new", {{"kind", "fancy"}}),
            json({{"err",
                   "invalid args `kind` for command `plugin:menu|new`: unknown variant `fancy`, expected one "
                   "of `menu`, `submenu`, `normal`, `check`, `icon`, `predefined`"}}));
  // Errors inside `options` name the inner field before the reason, here `item:`, and `items:` and
  // `text:` further down.
  EXPECT_EQ(invoke(*window, "plugin:menu|new", {{"kind", "predefined"}, {"options", {{"item", "print"}}}}),
            json({{"err",
                   "invalid args `options` for command `plugin:menu|new`: item: unknown variant `print`, "
                   "expected one of `separator`, `copy`, `cut`, `paste`, `selectAll`, `undo`, `redo`, "
                   "`minimize`, `maximize`, `fullscreen`, `hide`, `closeWindow`, `quit`, `about`"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|set_checked", {{"rid", save["rid"]}, {"checked", true}}),
            json({{"err", "resource id " + save["rid"].dump() + " is not a check menu item"}}));
  // Resource numbers are unsigned 32-bit values, so -1 is refused while the arguments are read,
  // before any lookup.
  EXPECT_EQ(invoke(*window, "plugin:menu|new", {{"kind", "menu"}, {"options", {{"items", json::array({-1})}}}}),
            json({{"err",
                   "invalid args `options` for command `plugin:menu|new`: items: invalid value: integer `-1`, "
                   "expected u32"}}));
  EXPECT_EQ(invoke(*window, "plugin:menu|new", {{"kind", "normal"}, {"options", {{"text", 5}}}}),
            json({{"err",
                   "invalid args `options` for command `plugin:menu|new`: text: invalid type: integer `5`, "
                   "expected a string"}}));
  close_and_wait(*window);
}

// Last: it sets an app menu, which every window built afterwards gets.
TEST(ShellGroups, EveryGrantedCommandAnswers) {
  auto window = open("main");
  ASSERT_TRUE(window);
  const std::vector<std::uint8_t> red = {255, 0, 0, 255};
  auto png = png_bytes(red, 1, 1);
  // The process id in the name keeps test programs running at the same time from using each
  // other's file.
  std::string png_path = std::string(g_get_tmp_dir()) + "/shell-groups-" + std::to_string(::getpid()) + ".png";
  {
    auto bytes = png.get<std::vector<std::uint8_t>>();
    ASSERT_TRUE(g_file_set_contents(png_path.c_str(), reinterpret_cast<const char*>(bytes.data()), gssize(bytes.size()),
                                    nullptr));
  }
  json image = value_of(*window, "plugin:image|new", {{"rgba", red}, {"width", 1}, {"height", 1}});
  // A second image, used as the replacement icon and then closed by the last call of the table, so
  // that `image` stays valid throughout.
  json spare_image = value_of(*window, "plugin:image|new", {{"rgba", red}, {"width", 1}, {"height", 1}});
  json menu = value_of(*window, "plugin:menu|new", {{"kind", "menu"}});
  json submenu = value_of(*window, "plugin:menu|new", {{"kind", "submenu"}, {"options", {{"text", "More"}}}});
  json item = value_of(*window, "plugin:menu|new", {{"kind", "normal"}, {"options", {{"id", "n1"}, {"text", "One"}}}});
  json item2 = value_of(*window, "plugin:menu|new", {{"kind", "normal"}, {"options", {{"text", "Two"}}}});
  json item3 = value_of(*window, "plugin:menu|new", {{"kind", "normal"}, {"options", {{"text", "Three"}}}});
  json check = value_of(*window, "plugin:menu|new", {{"kind", "check"}, {"options", {{"text", "Tick"}}}});
  json icon = value_of(*window, "plugin:menu|new", {{"kind", "icon"}, {"options", {{"text", "Pic"}, {"icon", image}}}});
  // rid() indexes a const json, which throws for anything but an object, so the test stops here if
  // these nodes were not made.
  ASSERT_TRUE(menu.is_object() && item.is_object() && check.is_object() && icon.is_object());
  EXPECT_EQ(item["id"], "n1");
  EXPECT_EQ(menu["kind"], "menu");
  EXPECT_EQ(menu["id"], std::to_string(menu["rid"].get<int>())) << "the rid is the id when none is given";
  auto rid = [](const json& node) { return node["rid"]; };

  struct Call {
    std::string command;
    json args;
    json expected;  // null: any successful answer
  };
  const std::string cwd = g_get_current_dir();
  // The calls run in this order and depend on it: items are appended before `get` looks for n1,
  // two go into the submenu before `items` lists them, and the spare image is closed after
  // set_icon has used it. For the paths, "x/../y" reduces to "y", and "a" with "../b" to "b" under
  // the current directory. remove_at with position 5 lies past the end of the submenu and still
  // has to succeed.
  const std::vector<Call> calls = {
      {"plugin:path|resolve_directory",
       {{"directory", "appData"}, {"path", "x/../y"}},
       std::string(g_get_user_data_dir()) + "/" + kTestIdentifier + "/y"},
      {"plugin:path|resolve", {{"paths", json::array({"a", "../b"})}}, cwd + "/b"},
      {"plugin:path|normalize", {{"path", "/a/./b/../c/"}}, "/a/c"},
      {"plugin:path|join", {{"paths", json::array({"a", "..", "b"})}}, "b"},
      {"plugin:path|dirname", {{"path", "/a/b.txt"}}, "/a"},
      {"plugin:path|extname", {{"path", "y.tar.gz"}}, "gz"},
      {"plugin:path|basename", {{"path", "/a/b.txt"}, {"ext", "txt"}}, "b"},
      {"plugin:path|is_absolute", {{"path", "rel"}}, false},
      {"plugin:image|from_bytes", {{"bytes", png}}, nullptr},
      {"plugin:image|from_path", {{"path", png_path}}, nullptr},
      {"plugin:image|rgba", {{"rid", image}}, red},
      {"plugin:image|size", {{"rid", image}}, {{"width", 1}, {"height", 1}}},
      {"plugin:menu|append", {{"rid", rid(menu)}, {"items", json::array({rid(item), rid(submenu)})}}, nullptr},
      {"plugin:menu|prepend", {{"rid", rid(menu)}, {"items", json::array({rid(check)})}}, nullptr},
      {"plugin:menu|insert",
       {{"rid", rid(submenu)}, {"items", json::array({rid(icon), rid(item2)})}, {"position", 0}},
       nullptr},
      {"plugin:menu|items", {{"rid", rid(submenu)}}, json::array({icon, item2})},
      {"plugin:menu|get", {{"rid", rid(menu)}, {"id", "n1"}}, item},
      {"plugin:menu|remove", {{"rid", rid(submenu)}, {"item", rid(item2)}}, nullptr},
      {"plugin:menu|remove_at", {{"rid", rid(submenu)}, {"position", 5}}, nullptr},
      {"plugin:menu|text", {{"rid", rid(item)}}, "One"},
      {"plugin:menu|set_text", {{"rid", rid(item)}, {"text", "First"}}, nullptr},
      {"plugin:menu|is_enabled", {{"rid", rid(item)}}, true},
      {"plugin:menu|set_enabled", {{"rid", rid(item3)}, {"enabled", false}}, nullptr},
      {"plugin:menu|set_accelerator", {{"rid", rid(item)}, {"accelerator", "<Control>1"}}, nullptr},
      {"plugin:menu|is_checked", {{"rid", rid(check)}}, false},
      {"plugin:menu|set_checked", {{"rid", rid(check)}, {"checked", true}}, nullptr},
      {"plugin:menu|set_icon", {{"rid", rid(icon)}, {"icon", spare_image}}, nullptr},
      {"plugin:menu|set_as_windows_menu_for_nsapp", {{"rid", rid(submenu)}}, nullptr},
      {"plugin:menu|set_as_help_menu_for_nsapp", {{"rid", rid(submenu)}}, nullptr},
      {"plugin:menu|create_default", json::object(), nullptr},
      {"plugin:menu|set_as_window_menu", {{"rid", rid(menu)}}, nullptr},
      {"plugin:menu|set_as_app_menu", {{"rid", rid(menu)}}, nullptr},
      {"plugin:menu|popup", {{"rid", rid(menu)}, {"at", {{"x", 10}, {"y", 10}}}}, nullptr},
      {"plugin:webview|get_all_webviews", json::object(), nullptr},
      {"plugin:webview|webview_position", json::object(), nullptr},
      {"plugin:webview|webview_size", json::object(), nullptr},
      {"plugin:webview|internal_toggle_devtools", json::object(), nullptr},
      {"plugin:webview|internal_toggle_devtools", json::object(), nullptr},
      {"plugin:window|monitor_from_point", {{"x", 1}, {"y", 1}}, nullptr},
      {"plugin:window|activity_name", json::object(), json()},
      {"plugin:window|scene_identifier", json::object(), json()},
      {"plugin:resources|close", {{"rid", spare_image}}, nullptr},
  };
  // Both were already called while preparing the items above. Without this the loop at the end
  // would call them again with no arguments.
  std::set<std::string> called = {"plugin:image|new", "plugin:menu|new"};
  for (const Call& call : calls) {
    json answer = invoke(*window, call.command, call.args);
    called.insert(call.command);
    // Stops at the first refusal, because later entries rely on what earlier ones did.
    ASSERT_TRUE(answer.contains("ok")) << call.command << " " << call.args.dump() << ": " << answer.dump();
    // A null `expected` normally means the value is not compared. For activity_name and
    // scene_identifier null is the very answer wanted, so they are picked out by name and compared
    // all the same.
    if (!call.expected.is_null() || call.command.find("activity") != std::string::npos ||
        call.command.find("scene") != std::string::npos) {
      EXPECT_EQ(answer["ok"], call.expected) << call.command;
    }
  }
  // The popup is on screen; it goes once it is closed (an open popup holds
  // GTK's grab, which keeps the window from closing).
  EXPECT_EQ(on_gui(*window,
                   [](GtkWindow* gwindow, WebKitWebView*) {
                     // Records for each attached popup whether it is on screen, before closing it.
                     // The expected [true] therefore means exactly one popup, and a visible one.
                     json shown = json::array();
                     for (GList* m = gtk_menu_get_for_attach_widget(GTK_WIDGET(gwindow)); m != nullptr; m = m->next) {
                       shown.push_back(bool(gtk_widget_get_mapped(GTK_WIDGET(m->data))));
                       gtk_menu_popdown(GTK_MENU(m->data));
                     }
                     return shown;
                   }),
            json({true}));
  EXPECT_TRUE(eventually([&] {
    return on_gui(*window, [](GtkWindow* gwindow, WebKitWebView*) {
             return json(gtk_menu_get_for_attach_widget(GTK_WIDGET(gwindow)) == nullptr);
           }) == true;
  }));

  // The rest take no arguments (or only the optional label).
  for (const std::string& command : kGranted) {
    // Every grant is thereby used at least once: a command added to kGranted needs an entry in the
    // table above unless it works without arguments.
    if (called.count(command) != 0) continue;
    json answer = invoke(*window, command);
    // An unknown command fails both checks, while a known one that refuses fails only the second,
    // which tells the two cases apart in the output.
    EXPECT_FALSE(not_found(answer)) << command << ": " << answer.dump();
    EXPECT_TRUE(answer.contains("ok")) << command << ": " << answer.dump();
  }
  // The app menu is the bar of windows built later, too.
  auto later = open("private-later");
  ASSERT_TRUE(later);
  // Nothing set a menu on this window, so a bar here can only come from the app menu.
  EXPECT_EQ(on_gui(*later, [](GtkWindow* gwindow, WebKitWebView*) { return json(menu_bar_of(gwindow) != nullptr); }),
            true);
  close_and_wait(*later);
  std::remove(png_path.c_str());
  close_and_wait(*window);
}

}  // namespace
}  // namespace tovik::shell

int main(int argc, char** argv) {
  using namespace tovik::shell;
  ::testing::InitGoogleTest(&argc, argv);
  AppBuilder builder;
  // The program has no commands of its own; the handler returns false for each call.
  builder.invoke_handler([](Invoke&&) { return false; });
  WindowOptions anchor;
  anchor.label = "anchor";
  anchor.content = WebContent::app("index.html");
  // The anchor stays hidden and open while the tests open and close their own windows. It still
  // shows up in the window and web view lists of the first test.
  anchor.visible = false;
  // The first callback stores the handle that open() needs, the second runs the tests and returns
  // gtest's result.
  return harness::run_tests_in_shell(
      builder, test_context(), anchor, [](AppHandle& app) { g_app = app; }, [] { return RUN_ALL_TESTS(); });
}
