// An image as pages hand it over and get it back: width, height and the
// pixels as 8-bit red, green, blue and alpha, row by row, 4 bytes a pixel.
// Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/result.h"
#include "window-shell/core/resource_table.h"

namespace tovik::shell {

class RgbaImage : public Resource {
 public:
  // Fails with a text unless both sides are at least 1 and `rgba` holds
  // exactly width x height x 4 bytes.
  static base::Result<std::shared_ptr<RgbaImage>> make(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                                       std::uint32_t height);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  std::size_t footprint() const override { return rgba_.size(); }

 private:
  RgbaImage(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : width_(width), height_(height), rgba_(std::move(rgba)) {}
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace tovik::shell
