/*
 * Paints the mark by sampling a list of shapes at the centre of each pixel. A shape pairs a signed
 * distance function with a colour function, and scene lists the shapes from back to front for one
 * of two layouts. draw_keyboard_mark turns distance into edge coverage, blends the shapes in list
 * order and converts the result to straight-alpha bytes. Geometry stays in drawing units
 * throughout; only the sampling step depends on the pixel size.
 */
#include "assets/keyboard_mark.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>

namespace tovik::assets {
namespace {

// The drawing is laid out on a 256-unit square and scaled to the pixel size.
constexpr double kUnits = 256.0;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
  double r, g, b;
};

// Splits 0xRRGGBB into channels from 0 to 1: 0x6d5cff has red 0x6d, which is 109 / 255 or about
// 0.43.
constexpr Rgb hex(std::uint32_t v) {
  return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

constexpr Rgb kBodyColourTop = hex(0x6d5cff);     // violet-blue
constexpr Rgb kBodyColourBottom = hex(0x4330d8);  // deeper violet-blue
constexpr Rgb kKey = hex(0xffffff);
constexpr Rgb kSpaceBar = hex(0xff4f2b);  // orange-red
constexpr Rgb kBadge = hex(0x101a45);      // dark navy
constexpr Rgb kRim = hex(0xffffff);

// Signed distances in drawing units: negative inside.
double rounded_rect(double x, double y, double left, double top, double right, double bottom,
                    double radius) {
  // Measures to a rectangle shrunk by the radius on each side, then subtracts the radius, which
  // rounds the corners. For the body (10 to 238, radius 30) hx is 84; at x = 238, halfway down, qx
  // is 30 and qy is negative, so the result is 30 - 30 = 0, exactly on the edge. The radius must
  // not exceed half of either side, or hx or hy turns negative.
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double circle(double x, double y, double cx, double cy, double radius) {
  return std::hypot(x - cx, y - cy) - radius;
}

double segment(double x, double y, double ax, double ay, double bx, double by) {
  const double px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  // t is the nearest point's position along the stroke; clamping it to the ends gives round caps.
  // The two ends must differ, or this divides zero by zero.
  const double t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy);
}

// Both functions take a point in drawing units. Colour is a function too so that a shape can carry
// a gradient, as the body does.
struct Shape {
  std::function<double(double, double)> distance;
  std::function<Rgb(double, double)> colour;
};

Shape solid(std::function<double(double, double)> distance, Rgb colour) {
  return {std::move(distance), [colour](double, double) { return colour; }};
}

struct Layout {
  int rows;         // rows of letter keys
  int first_row;    // keys in the top row; each further row has one fewer
  double key_gap;   // between keys and rows
  double key_radius;
  bool wave;        // the badge's wave sign (too fine for tiny sizes)
};

// Body of the keyboard and the badge, shared by both layouts.
constexpr double kBodyLeft = 10, kBodyTop = 50, kBodyRight = 238, kBodyBottom = 196;
constexpr double kBadgeX = 202, kBadgeY = 200, kBadgeRadius = 46, kRimWidth = 7;

// The order of push_back is the painting order: keys must follow the body, and the badge must
// follow the keys it overlaps.
std::vector<Shape> scene(const Layout& layout) {
  std::vector<Shape> shapes;
  shapes.push_back({[](double x, double y) {
                      return rounded_rect(x, y, kBodyLeft, kBodyTop, kBodyRight, kBodyBottom, 30);
                    },
                    [](double, double y) {
                      // Clamped because edge pixels can have centres slightly above or below the
                      // body, where t would leave the range 0 to 1.
                      const double t = std::clamp((y - kBodyTop) / (kBodyBottom - kBodyTop), 0.0, 1.0);
                      return Rgb{kBodyColourTop.r + (kBodyColourBottom.r - kBodyColourTop.r) * t,
                                 kBodyColourTop.g + (kBodyColourBottom.g - kBodyColourTop.g) * t,
                                 kBodyColourTop.b + (kBodyColourBottom.b - kBodyColourTop.b) * t};
                    }});

  // Letter rows, staggered to the right like a real keyboard, then the
  // space bar; all inside the body's padding.
  const double pad = 22, inner_left = kBodyLeft + pad, inner_right = kBodyRight - pad;
  const double inner_top = kBodyTop + 18, inner_bottom = kBodyBottom - 16;
  const int total_rows = layout.rows + 1;
  // The space bar counts as a row. The full layout has 4 rows in 112 units with three gaps of 8,
  // so each is (112 - 24) / 4 = 22 high.
  const double row_height = (inner_bottom - inner_top - layout.key_gap * (total_rows - 1)) / total_rows;
  const double key_width =
      (inner_right - inner_left - layout.key_gap * (layout.first_row - 1)) / layout.first_row;
  for (int row = 0; row < layout.rows; ++row) {
    const double top = inner_top + row * (row_height + layout.key_gap);
    const int keys = layout.first_row - row;
    // Half a key pitch per row keeps a row with one key fewer centred: with 7 keys the pitch is
    // about 27.4, so the second row starts and ends about 13.7 units further in.
    const double offset = row * (key_width + layout.key_gap) / 2;
    for (int k = 0; k < keys; ++k) {
      const double left = inner_left + offset + k * (key_width + layout.key_gap);
      const double r = layout.key_radius;
      // The lambda copies its numbers, since it is called after this loop's variables are gone.
      shapes.push_back(solid(
          [=](double x, double y) {
            return rounded_rect(x, y, left, top, left + key_width, top + row_height, r);
          },
          kKey));
    }
  }
  const double bar_top = inner_top + layout.rows * (row_height + layout.key_gap);
  // One and a half pitches in, and half the inner width long: from about 73 to 165 in the full
  // layout.
  const double bar_left = inner_left + (key_width + layout.key_gap) * 1.5;
  const double bar_right = bar_left + (inner_right - inner_left) * 0.5;
  const double bar_radius = layout.key_radius;
  shapes.push_back(solid(
      [=](double x, double y) {
        return rounded_rect(x, y, bar_left, bar_top, bar_right, bar_top + row_height, bar_radius);
      },
      kSpaceBar));

  // A white disc of radius 46 with a navy one of radius 39 over it leaves a rim 7 units wide.
  shapes.push_back(solid([](double x, double y) { return circle(x, y, kBadgeX, kBadgeY, kBadgeRadius); },
                         kRim));
  shapes.push_back(solid(
      [](double x, double y) { return circle(x, y, kBadgeX, kBadgeY, kBadgeRadius - kRimWidth); },
      kBadge));
  if (layout.wave) {
    // One and a half periods of a sine wave, drawn as a chain of short strokes.
    constexpr int kSteps = 48;
    constexpr double kHalfWidth = 5.5, kSpan = 48, kAmplitude = 9;
    std::array<std::pair<double, double>, kSteps + 1> points;
    for (int i = 0; i <= kSteps; ++i) {
      const double t = double(i) / kSteps;
      // y grows downwards, so the minus sign makes the wave rise first: its first crest is at i =
      // 8, where y is 200 - 9 = 191.
      points[i] = {kBadgeX - kSpan / 2 + kSpan * t,
                   kBadgeY - kAmplitude * std::sin(t * 3 * kPi)};
    }
    shapes.push_back(solid(
        [points](double x, double y) {
          double d = 1e9;
          for (std::size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(d, segment(x, y, points[i].first, points[i].second, points[i + 1].first,
                                    points[i + 1].second));
          return d - kHalfWidth;
        },
        kRim));
  }
  return shapes;
}

std::uint8_t to_byte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

std::vector<std::uint8_t> draw_keyboard_mark(std::uint32_t size) {
  const Layout full{3, 7, 8, 5, true};
  const Layout small{2, 4, 12, 4, false};
  // At 32 pixels one pixel spans 8 units, so the full layout's gaps would be a single pixel wide;
  // the small layout's gaps of 12 units give one and a half.
  const auto shapes = scene(size >= 64 ? full : small);
  const double units_per_pixel = kUnits / size;

  // Widening size before multiplying avoids a 32-bit product, which would wrap to 0 at 65,536. The
  // zero fill is what untouched pixels keep.
  std::vector<std::uint8_t> rgba(std::size_t{size} * size * 4, 0);
  for (std::uint32_t py = 0; py < size; ++py) {
    for (std::uint32_t px = 0; px < size; ++px) {
      const double x = (px + 0.5) * units_per_pixel, y = (py + 0.5) * units_per_pixel;
      // Premultiplied "over" compositing; coverage from the distance to
      // each shape's edge gives smooth edges at any size.
      double r = 0, g = 0, b = 0, a = 0;
      for (const auto& shape : shapes) {
        // The distance in pixels becomes a coverage: 0.5 when the edge runs through the centre, 1
        // from half a pixel inside. At 8 units per pixel, a distance of -2 gives 0.75.
        const double coverage = std::clamp(0.5 - shape.distance(x, y) / units_per_pixel, 0.0, 1.0);
        if (coverage == 0) continue;
        const Rgb c = shape.colour(x, y);
        r = c.r * coverage + r * (1 - coverage);
        g = c.g * coverage + g * (1 - coverage);
        b = c.b * coverage + b * (1 - coverage);
        a = coverage + a * (1 - coverage);
      }
      std::uint8_t* out = &rgba[(std::size_t{py} * size + px) * 4];
      // Dividing by alpha undoes the premultiplication: white at half coverage holds 0.5 in r and
      // a, and is stored as 255 with alpha 128. Fully transparent pixels skip the division by zero
      // and stay all zero.
      if (a > 0) {
        out[0] = to_byte(r / a);
        out[1] = to_byte(g / a);
        out[2] = to_byte(b / a);
      }
      out[3] = to_byte(a);
    }
  }
  return rgba;
}

}  // namespace tovik::assets
