/*
 * Builds the context from the embedded assets and checks it from three sides: the constant fields,
 * the equality of two separate builds, and the pixels of the window icon. Each test builds its own
 * context through the helper, so they share no state. The icon is judged by counting opaque pixels
 * in loose colour ranges within chosen rectangles, which leaves room for small changes in the
 * drawing.
 */
#include "context/app_context.h"

#include <string>

#include <gtest/gtest.h>

#include "assets/embedded_assets.h"
#include "context/window_icon.h"
#include "project_version.h"
#include "settings/build_settings.h"

namespace tovik::context {
namespace {

shell::AppContext build() {
  auto ctx = build_app_context(assets::embedded_assets());
  EXPECT_TRUE(ctx) << (ctx ? "" : ctx.error());
  return std::move(ctx.value());
}

TEST(AppContext, IdentityAndConfiguration) {
  const shell::AppContext ctx = build();
  EXPECT_EQ(ctx.config.product_name, "Tovik-typing");
  EXPECT_EQ(ctx.config.version, kProjectVersion);
  EXPECT_EQ(ctx.config.identifier, settings::app_identifier);
  EXPECT_TRUE(ctx.config.expose_global_api);

  EXPECT_EQ(ctx.package.name, "Tovik-typing");
  EXPECT_EQ(ctx.package.version,
            (shell::SemVer{kProjectVersionMajor, kProjectVersionMinor, kProjectVersionPatch, "", ""}));
  EXPECT_EQ(ctx.package.authors, "Tovik");
  EXPECT_EQ(ctx.package.description, "Tovik desktop standalone \xe2\x80\x94 typing");
  // Counted in bytes: the dash takes three in UTF-8, so 25 + 3 + 7 make 35 for 33 characters.
  EXPECT_EQ(ctx.package.description.size(), 35u);
  EXPECT_EQ(ctx.package.package_name, "tovik_typing");

  // The builder leaves these two icons unset; only the window icon is filled.
  EXPECT_FALSE(ctx.app_icon);
  EXPECT_FALSE(ctx.tray_icon);
  ASSERT_TRUE(ctx.global_scripts);
  EXPECT_EQ(*ctx.global_scripts, std::vector<std::string>{shell::page_api_script()});
  ASSERT_TRUE(ctx.assets);
  EXPECT_EQ(ctx.assets->keys(),
            (std::vector<std::string>{"/index.html", "/icon.png", "/vazirmatn.woff2", "/splash.html"}));
}

TEST(AppContext, BuildingTwiceGivesEqualValues) {
  const shell::AppContext a = build();
  const shell::AppContext b = build();
  EXPECT_EQ(a.config, b.config);
  EXPECT_EQ(a.package, b.package);
  EXPECT_EQ(a.window_icon, b.window_icon);
  EXPECT_TRUE(a.access == b.access);
  EXPECT_EQ(a.global_scripts, b.global_scripts);
  // The loop below walks the keys of one table only, so equal key lists must be settled first.
  // Contents are compared because each context owns a separate table.
  ASSERT_EQ(a.assets->keys(), b.assets->keys());
  for (const auto& key : a.assets->keys()) {
    EXPECT_EQ(a.assets->get(key), b.assets->get(key)) << key;
  }
}

struct Rgba {
  int r, g, b, a;
};

// Four bytes a pixel, row after row: (0, 31) in a 32-wide image starts at byte 3,968. The
// coordinates are not checked, so they must lie inside the image.
Rgba pixel(const shell::RawImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image.rgba[(std::size_t{y} * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Counts opaque pixels of a region that satisfy `test`.
template <class Test>
int count(const shell::RawImage& image, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
          Test test) {
  // The right and bottom edges are excluded, so 0, 0, 32, 32 covers the whole icon.
  int n = 0;
  for (std::uint32_t y = y0; y < y1; ++y) {
    for (std::uint32_t x = x0; x < x1; ++x) {
      const Rgba p = pixel(image, x, y);
      if (p.a == 255 && test(p)) ++n;
    }
  }
  return n;
}

TEST(WindowIcon, KeyboardMarkAt32By32) {
  const shell::AppContext ctx = build();
  ASSERT_TRUE(ctx.window_icon);
  const shell::RawImage& icon = *ctx.window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 × 32 × 4 bytes; it stops the test before a pixel is read from a shorter buffer.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_EQ(icon, window_icon());

  // Transparent background around the mark.
  EXPECT_EQ(pixel(icon, 0, 0).a, 0);
  EXPECT_EQ(pixel(icon, 31, 0).a, 0);
  EXPECT_EQ(pixel(icon, 0, 31).a, 0);

  const auto blue = [](Rgba p) { return p.b > 150 && p.b > p.r + 40 && p.b > p.g + 40; };
  const auto white = [](Rgba p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  const auto orange_red = [](Rgba p) { return p.r > 200 && p.g < 140 && p.b < 100; };
  // A transparent pixel stored as zeros would fit this range too; the opacity condition in the
  // counter keeps it out.
  const auto dark = [](Rgba p) { return p.r < 50 && p.g < 50 && p.b < 90; };
  // A blue keyboard with white keys and an orange-red space bar ...
  EXPECT_GT(count(icon, 0, 0, 32, 32, blue), 100);
  EXPECT_GT(count(icon, 0, 0, 32, 20, white), 12);
  EXPECT_GT(count(icon, 0, 16, 24, 26, orange_red), 4);
  // ... and a dark round badge in the lower right quarter only.
  EXPECT_GT(count(icon, 16, 16, 32, 32, dark), 20);
  // The left half and the top half together cover all but the lower right quarter.
  EXPECT_EQ(count(icon, 0, 0, 16, 32, dark), 0);
  EXPECT_EQ(count(icon, 0, 0, 32, 16, dark), 0);
}

}  // namespace
}  // namespace tovik::context
