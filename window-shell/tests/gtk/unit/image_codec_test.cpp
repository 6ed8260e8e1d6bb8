// Decoding images for the image group and the menu icons: the three formats
// it reads, the ones it refuses, images too large for what is left of the
// resource table, and files.
#include "window-shell/gtk/image_codec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tovik::shell {
namespace {

// 64 MiB, or 67108864 bytes. That figure is spelled out in the size message expected further down,
// so the two must change together.
constexpr std::size_t kRoom = std::size_t(64) << 20;

// A 3 x 2 image with a distinct value in every byte.
std::shared_ptr<RgbaImage> sample() {
  // Holds 24 bytes running from 10 to 10 + 23 * 9 = 217, so no value wraps. The alpha bytes (37,
  // 73, ... 217) all stay below 255, which is why a codec that dropped alpha would fail the
  // comparisons. Each call builds an equal image, so tests can compare against a fresh one.
  std::vector<std::uint8_t> rgba(3 * 2 * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(10 + i * 9);
  return *RgbaImage::make(rgba, 3, 2);
}

// `image` in `format` as GdkPixbuf writes it.
std::vector<std::uint8_t> encoded(const RgbaImage& image, const char* format) {
  GdkPixbuf* pixbuf = pixbuf_of(image);
  gchar* buffer = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, format, &error, nullptr);
  g_object_unref(pixbuf);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value. After a failed save the buffer is null and the length 0, so the caller gets an empty
  // vector. The message must be read before the error is freed.
  EXPECT_TRUE(saved) << format << ": " << (error ? error->message : "");
  if (error != nullptr) g_error_free(error);
  std::vector<std::uint8_t> bytes(buffer, buffer + length);
  g_free(buffer);
  return bytes;
}

TEST(ImageCodec, ReadsPngJpegAndIco) {
  auto image = sample();
  auto png = decode_image(encoded(*image, "png"), kRoom);
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ((*png)->width(), 3u);
  EXPECT_EQ((*png)->height(), 2u);
  EXPECT_EQ((*png)->rgba(), image->rgba());  // lossless, alpha kept

  auto jpeg = decode_image(encoded(*image, "jpeg"), kRoom);
  ASSERT_TRUE(jpeg) << jpeg.error();
  EXPECT_EQ((*jpeg)->width(), 3u);
  EXPECT_EQ((*jpeg)->height(), 2u);
  // JPEG is lossy and has no alpha, so the colours are not compared. Only the alpha bytes are, at
  // 3, 7, 11 and so on.
  for (std::size_t i = 3; i < (*jpeg)->rgba().size(); i += 4) EXPECT_EQ((*jpeg)->rgba()[i], 255) << "opaque";

  auto ico = decode_image(encoded(*image, "ico"), kRoom);
  ASSERT_TRUE(ico) << ico.error();
  EXPECT_EQ((*ico)->rgba(), image->rgba());
}

TEST(ImageCodec, RefusesOtherFormatsBrokenDataAndImagesTooLarge) {
  const std::string unsupported = "unsupported image format: PNG, JPEG and ICO are read";
  std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(decode_image(gif, kRoom).error(), unsupported);
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>";
  EXPECT_EQ(decode_image(std::vector<std::uint8_t>(svg.begin(), svg.end()), kRoom).error(), unsupported);
  // Empty input counts as an unknown format, not as a broken image.
  EXPECT_EQ(decode_image({}, kRoom).error(), unsupported);

  auto png = encoded(*sample(), "png");
  // Half the file still starts with the PNG signature, so it is recognised as PNG and fails later,
  // in decoding.
  png.resize(png.size() / 2);
  auto broken = decode_image(png, kRoom);
  ASSERT_FALSE(broken);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the text open.
  EXPECT_EQ(broken.error().rfind("cannot decode the image: ", 0), 0u) << broken.error();

  // A PNG of 69 bytes whose header claims 60000 x 60000 pixels (13.4 GiB).
  const std::vector<std::uint8_t> bomb = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0xea, 0x60, 0x00, 0x00, 0xea, 0x60, 0x08, 0x06, 0x00, 0x00, 0x00, 0x80, 0xd2, 0x75, 0x42, 0x00, 0x00, 0x00,
      0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0xa0, 0x0c, 0x00, 0x00, 0x00, 0x40, 0x00, 0x01, 0xb7,
      0x34, 0x7c, 0xef, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // At four bytes a pixel this image needs 14,400,000,000 bytes. The 3 x 2 one below needs 24, one
  // more than the 23 it is given.
  EXPECT_EQ(decode_image(bomb, kRoom).error(),
            "image too large: 60000 x 60000 pixels would take more than the 67108864 bytes left");
  // The room left decides, also for a small image.
  EXPECT_EQ(decode_image(encoded(*sample(), "png"), 23).error(),
            "image too large: 3 x 2 pixels would take more than the 23 bytes left");
}

TEST(ImageCodec, ReadsRegularFilesOnly) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  auto directory = std::filesystem::temp_directory_path() / ("image-codec-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  auto bytes = encoded(*sample(), "png");
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // file is read back.
  std::ofstream(directory / "a.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  auto read = read_image_file((directory / "a.png").string(), kRoom);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ((*read)->rgba(), sample()->rgba());
  EXPECT_EQ(read_image_file((directory / "none.png").string(), kRoom).error(),
            "No such file or directory (os error 2)");
  EXPECT_EQ(read_image_file(directory.string(), kRoom).error(), "not a regular file");
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace tovik::shell
