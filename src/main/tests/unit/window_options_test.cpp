#include "src/main/window_options.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

void expect_black(const std::optional<shell::Color>& c) {
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->r, 0);
  EXPECT_EQ(c->g, 0);
  EXPECT_EQ(c->b, 0);
  EXPECT_EQ(c->a, 255);
}

TEST(WindowOptions, Splash) {
  shell::WindowOptions o = splash_window_options("T", "S");
  EXPECT_EQ(o.label, "splash");
  EXPECT_EQ(o.content.kind, shell::WebContent::Kind::App);
  EXPECT_EQ(o.content.location, "splash.html");
  EXPECT_EQ(o.title, "T");
  ASSERT_TRUE(o.inner_size);
  EXPECT_EQ(o.inner_size->width, 640);
  EXPECT_EQ(o.inner_size->height, 400);
  EXPECT_FALSE(o.min_inner_size);
  EXPECT_FALSE(o.resizable);
  EXPECT_FALSE(o.decorations);
  EXPECT_TRUE(o.always_on_top);
  EXPECT_TRUE(o.skip_taskbar);
  EXPECT_TRUE(o.center);
  EXPECT_FALSE(o.maximized);
  EXPECT_TRUE(o.visible);
  expect_black(o.background_color);
  expect_black(o.webview_background_color);
  EXPECT_TRUE(o.drag_and_drop);
  EXPECT_TRUE(o.focused);
  EXPECT_EQ(o.initialization_script, "S");
}

TEST(WindowOptions, Main) {
  auto url = shell::Url::parse("https://app.tovik.localhost/app/typing");
  ASSERT_TRUE(url);
  shell::WindowOptions o = main_window_options("T", shell::WebContent::external(*url), "S");
  EXPECT_EQ(o.label, "main");
  EXPECT_EQ(o.content.kind, shell::WebContent::Kind::External);
  EXPECT_EQ(o.content.location, "https://app.tovik.localhost/app/typing");
  ASSERT_TRUE(o.inner_size);
  EXPECT_EQ(o.inner_size->width, 1280);
  EXPECT_EQ(o.inner_size->height, 800);
  ASSERT_TRUE(o.min_inner_size);
  EXPECT_EQ(o.min_inner_size->width, 480);
  EXPECT_EQ(o.min_inner_size->height, 360);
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
