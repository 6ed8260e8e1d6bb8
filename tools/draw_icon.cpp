// Draws the splash page's icon, assets/icon.png: the program's mark at
// 256 × 256, 8-bit RGBA. Run by hand when the mark changes; its output is
// committed, so a build never needs this tool's result.
//
//   tovik_draw_icon OUTPUT.png [SIZE]

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <png.h>

#include "assets/keyboard_mark.h"

namespace {

bool write_png(const char* path, const std::vector<std::uint8_t>& rgba, std::uint32_t size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = size;
  image.height = size;
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "tovik_draw_icon: cannot write %s: %s\n", path, image.message);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [SIZE]\n", argv[0]);
    return 2;
  }
  std::uint32_t size = 256;
  if (argc == 3) {
    const long n = std::strtol(argv[2], nullptr, 10);
    if (n < 1 || n > 4096) {
      std::fprintf(stderr, "tovik_draw_icon: size must be 1..4096\n");
      return 2;
    }
    size = std::uint32_t(n);
  }
  return write_png(argv[1], tovik::assets::draw_keyboard_mark(size), size) ? 0 : 1;
}
