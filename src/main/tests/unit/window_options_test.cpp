/*
 * Pins, field by field, the settings that splash_window_options and main_window_options hand to
 * the shell. The two tests are near mirror images: the splash is a small fixed window shown at
 * once, the main one a large resizable window that starts hidden. Values expected in optional
 * fields go through the two helpers, which check presence before value.
 */
#include "src/main/windows/window_options.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

// The assertion leaves only this helper, not the calling test, so a missing colour is reported
// once and never dereferenced while the test goes on to its other fields.
void expect_black(const std::optional<shell::Color>& c) {
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->r, 0);
  EXPECT_EQ(c->g, 0);
  EXPECT_EQ(c->b, 0);
  EXPECT_EQ(c->a, 255);
}

// Compares doubles with no tolerance, which works because whole numbers such as 640 are exact in a
// double.
void expect_size(const std::optional<shell::LogicalSize>& size, double width, double height) {
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, width);
  EXPECT_EQ(size->height, height);
}

TEST(WindowOptions, Splash) {
  shell::WindowOptions o = splash_window_options("T", "S");
  EXPECT_EQ(o.label, "splash");
  EXPECT_EQ(o.content.kind, shell::WebContent::Kind::App);
  EXPECT_EQ(o.content.location, "splash.html");
  EXPECT_EQ(o.title, "T");
  expect_size(o.inner_size, 640, 400);
  EXPECT_FALSE(o.min_inner_size);
  EXPECT_FALSE(o.resizable);
  EXPECT_FALSE(o.decorations);
  EXPECT_TRUE(o.always_on_top);
  EXPECT_TRUE(o.skip_taskbar);
  EXPECT_TRUE(o.center);
  EXPECT_FALSE(o.maximized);
  EXPECT_TRUE(o.visible);
  // Two separate fields: making only one of them black still fails.
  expect_black(o.background_color);
  expect_black(o.webview_background_color);
  EXPECT_TRUE(o.drag_and_drop);
  EXPECT_TRUE(o.focused);
  EXPECT_EQ(o.initialization_script, "S");
}

TEST(WindowOptions, Main) {
  auto url = shell::Url::parse("https://app.tovik.localhost/app/typing");
  // Must stop the test here, since the next statement dereferences the parsed address.
  ASSERT_TRUE(url);
  shell::WindowOptions o = main_window_options("T", shell::WebContent::external(*url), "S");
  EXPECT_EQ(o.label, "main");
  EXPECT_EQ(o.content.kind, shell::WebContent::Kind::External);
  EXPECT_EQ(o.content.location, "https://app.tovik.localhost/app/typing");
  expect_size(o.inner_size, 1280, 800);
  expect_size(o.min_inner_size, 480, 360);
  EXPECT_TRUE(o.resizable);
  EXPECT_TRUE(o.decorations);
  EXPECT_FALSE(o.always_on_top);
  EXPECT_FALSE(o.skip_taskbar);
  EXPECT_FALSE(o.center);
  EXPECT_TRUE(o.maximized);
  EXPECT_FALSE(o.visible);
  EXPECT_FALSE(o.background_color);
  EXPECT_FALSE(o.webview_background_color);
  EXPECT_FALSE(o.drag_and_drop);
  EXPECT_TRUE(o.focused);
  EXPECT_EQ(o.initialization_script, "S");
}

}  // namespace
}  // namespace tovik::app
