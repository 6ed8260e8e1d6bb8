// Images to and from GdkPixbuf: PNG, JPEG and ICO files or bytes decoded into
// RGBA, and RGBA images as pixbufs for menu icons. No other format is read,
// so that a page cannot reach the rest of GdkPixbuf's loaders. Any thread.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/result.h"
#include "window-shell/core/rgba_image.h"

namespace tovik::shell {

// The largest image file from_path reads.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t(64) << 20;

// Decodes `bytes`; refuses an image whose pixels would take more than
// `max_pixel_bytes` before decoding them.
base::Result<std::shared_ptr<RgbaImage>> decode_image(std::span<const std::uint8_t> bytes, std::size_t max_pixel_bytes);
// Reads and decodes the regular file at `path`, at most kMaxImageFileBytes
// long. Errors of the file system in the system's words.
base::Result<std::shared_ptr<RgbaImage>> read_image_file(const std::string& path, std::size_t max_pixel_bytes);

// A new pixbuf holding a copy of `image`'s pixels; the caller unrefs it.
GdkPixbuf* pixbuf_of(const RgbaImage& image);

}  // namespace tovik::shell
