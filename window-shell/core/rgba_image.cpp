#include "window-shell/core/rgba_image.h"

#include <string>
#include <utility>

namespace tovik::shell {

base::Result<std::shared_ptr<RgbaImage>> RgbaImage::make(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                                         std::uint32_t height) {
  if (width == 0 || height == 0) return base::err(std::string("an image must be at least 1 x 1 pixels"));
  std::uint64_t expected = std::uint64_t(width) * height * 4;
  if (rgba.size() != expected) {
    return base::err("rgba holds " + std::to_string(rgba.size()) + " bytes, but a " + std::to_string(width) + " x " +
                     std::to_string(height) + " image takes " + std::to_string(expected) + " (4 a pixel)");
  }
  return std::shared_ptr<RgbaImage>(new RgbaImage(std::move(rgba), width, height));
}

}  // namespace tovik::shell
