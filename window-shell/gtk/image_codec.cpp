/*
 * Decodes image bytes into RGBA through GdkPixbuf's incremental loader, and wraps RGBA images as
 * pixbufs. A file is checked and read whole, then takes the same path as bytes from memory: the
 * leading bytes choose the loader, the data is fed in pieces while a callback watches the size,
 * and the finished pixels are copied out. Failures come back as text, and nothing is kept between
 * calls.
 */
#include "window-shell/gtk/image_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/fd_io.h"
#include "base/os_error.h"
#include "base/unique_fd.h"

namespace tovik::shell {
namespace {

// The loader for the data's format, found by its first bytes.
const char* loader_type(std::span<const std::uint8_t> bytes) {
  auto starts_with = [&](std::initializer_list<std::uint8_t> magic) {
    // The length is compared first, so short or empty data is never read past its end and simply
    // matches no format.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  if (starts_with({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return "png";
  if (starts_with({0xff, 0xd8, 0xff})) return "jpeg";
  if (starts_with({0x00, 0x00, 0x01, 0x00})) return "ico";
  return nullptr;
}

// Shared by decode_image and its signal handler. It lives on decode_image's stack, so the loader
// must be closed before that function returns.
struct SizeCheck {
  std::size_t max_pixel_bytes;
  bool too_large = false;
  int width = 0, height = 0;
};

void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  auto* check = static_cast<SizeCheck*>(data);
  check->width = width;
  check->height = height;
  // Widened to 64 bits before multiplying: 65536 x 65536 x 4 is 17179869184, which 32 bits cannot
  // hold. Sizes of zero or less are caught before the casts.
  if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) * 4 > check->max_pixel_bytes) {
    check->too_large = true;
    // The loaders' sign to allocate nothing more: the loader is closed soon.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

// Takes over `error` and frees it once its message is copied; the caller must not use it
// afterwards.
std::string error_text(GError* error, const char* fallback) {
  std::string text = error != nullptr ? error->message : fallback;
  if (error != nullptr) g_error_free(error);
  return text;
}

// The pixels of `pixbuf` as tightly packed RGBA.
base::Result<std::shared_ptr<RgbaImage>> rgba_of(GdkPixbuf* pixbuf) {
  // Returns a new pixbuf, opaque where the source had no alpha. FALSE means no colour is made
  // transparent, so the three zeros go unused.
  GdkPixbuf* with_alpha = gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
  if (with_alpha == nullptr) return base::err(std::string("the image cannot be converted to RGBA"));
  int width = gdk_pixbuf_get_width(with_alpha), height = gdk_pixbuf_get_height(with_alpha);
  // A row may be padded beyond width * 4 bytes, so rows are copied one at a time and the padding
  // is left behind.
  int stride = gdk_pixbuf_get_rowstride(with_alpha);
  const guint8* pixels = gdk_pixbuf_read_pixels(with_alpha);
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
  for (int row = 0; row < height; ++row) {
    std::memcpy(rgba.data() + std::size_t(row) * width * 4, pixels + std::size_t(row) * stride, std::size_t(width) * 4);
  }
  g_object_unref(with_alpha);
  return RgbaImage::make(std::move(rgba), std::uint32_t(width), std::uint32_t(height));
}

}  // namespace

base::Result<std::shared_ptr<RgbaImage>> decode_image(std::span<const std::uint8_t> bytes,
                                                      std::size_t max_pixel_bytes) {
  const char* type = loader_type(bytes);
  if (type == nullptr) return base::err(std::string("unsupported image format: PNG, JPEG and ICO are read"));
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &error);
  if (loader == nullptr) return base::err(error_text(error, "no image loader"));
  SizeCheck check{max_pixel_bytes};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &check);
  // In pieces, so that an image too large is refused once its header is read.
  constexpr std::size_t kPiece = 64 * 1024;
  bool written = true;
  // 150000 bytes go in as 65536, 65536 and 18928. The loop also ends at the first failed write or
  // once the handler has refused the size.
  for (std::size_t at = 0; at < bytes.size() && written && !check.too_large; at += kPiece) {
    std::size_t length = std::min(kPiece, bytes.size() - at);
    written = gdk_pixbuf_loader_write(loader, bytes.data() + at, length, &error);
  }
  // The loader must be closed even after a failed write. That write has already filled `error`,
  // which must not be set twice, so null is passed then.
  bool closed = gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
  base::Result<std::shared_ptr<RgbaImage>> result = base::err(std::string());
  // Tested first, because a refused size can also make the loader fail, and that error would hide
  // the real reason.
  if (check.too_large) {
    if (error != nullptr) g_error_free(error);
    result = base::err("image too large: " + std::to_string(check.width) + " x " + std::to_string(check.height) +
                       " pixels would take more than the " + std::to_string(max_pixel_bytes) + " bytes left");
  } else if (!written || !closed) {
    result = base::err("cannot decode the image: " + error_text(error, "unknown error"));
  } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
    // The loader owns this pixbuf, so its pixels are copied before the loader is released below.
    result = rgba_of(pixbuf);
  } else {
    result = base::err(std::string("cannot decode the image: no pixels"));
  }
  g_object_unref(loader);
  return result;
}

base::Result<std::shared_ptr<RgbaImage>> read_image_file(const std::string& path, std::size_t max_pixel_bytes) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the file type
  // can be checked.
  const base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return base::err(base::os_error_text(errno));
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd.get(), &info) != 0) return base::err(base::os_error_text(errno));
  if (!S_ISREG(info.st_mode)) return base::err(std::string("not a regular file"));
  if (std::uint64_t(info.st_size) > kMaxImageFileBytes) {
    return base::err("image file too large: at most " + std::to_string(kMaxImageFileBytes) + " bytes are read");
  }
  std::string data;
  base::read_to_end(fd.get(), data);
  // The file may have grown since its size was taken, so the limit is applied again to what was
  // read.
  if (data.size() > kMaxImageFileBytes) return base::err(std::string("image file too large"));
  return decode_image(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()), max_pixel_bytes);
}

GdkPixbuf* pixbuf_of(const RgbaImage& image) {
  // The bytes are copied here and the pixbuf keeps its own reference to them, so it outlives both
  // `image` and the unref below.
  GBytes* pixels = g_bytes_new(image.rgba().data(), image.rgba().size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, int(image.width()),
                                                int(image.height()), int(image.width() * 4));
  g_bytes_unref(pixels);
  return pixbuf;
}

}  // namespace tovik::shell
