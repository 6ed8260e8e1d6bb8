// The GTK-free parts of the shell's path, image and resources groups: path
// arithmetic, the resource table and its limits, RGBA images, and the
// argument readers those groups add.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window-shell/core/path_arithmetic.h"
#include "window-shell/core/resource_table.h"
#include "window-shell/core/rgba_image.h"
#include "window-shell/shell.h"

namespace tovik::shell {
namespace {

using nlohmann::json;
using Parts = std::vector<std::string>;

TEST(PathArithmetic, JoinNormalizeResolve) {
  struct Case {
    Parts parts;
    std::string joined;
  };
  // The parts are put together first and normalized as one path, so a later "/b" does not start
  // over: "/a" and "/b" give "/a/b". "/a/b/../../.." climbs three levels from a depth of two and
  // stops at "/". Empty parts add nothing, and no parts at all give ".".
  const std::vector<Case> joins = {
      {{"a", "b", "..", "c"}, "a/c"}, {{"/a", "b/", "../../.."}, "/"},
      {{"a", "..", ".."}, ".."},      {{"/a", "/b"}, "/a/b"},
      {{"", "a", ""}, "a"},           {{}, "."},
      {{"a/", "./b"}, "a/b"},
  };
  for (const auto& c : joins) EXPECT_EQ(path::join(c.parts), c.joined) << json(c.parts).dump();

  // A ".." takes away the name before it. With no name left it is dropped after a root ("/../a" is
  // "/a") but kept in a relative path ("../a/.." is "..").
  const std::vector<std::pair<std::string, std::string>> normals = {
      {"/a/./b/../c/", "/a/c"}, {"", "."},         {"/", "/"},         {"//a//b", "/a/b"},
      {"/../a", "/a"},          {"../a/..", ".."}, {"a/b/../..", "."}, {"./..//x/", "../x"},
  };
  for (const auto& [in, out] : normals) EXPECT_EQ(path::normalize(in), out) << in;

  // The second argument is the directory that relative parts start from: "/home/u", then "a", then
  // "../b" gives "/home/u/b".
  EXPECT_EQ(path::resolve({"a", "../b"}, "/home/u"), "/home/u/b");
  // Unlike in join, an absolute part discards all that came before it, the starting directory and
  // "x" included.
  EXPECT_EQ(path::resolve({"x", "/etc", "y"}, "/home/u"), "/etc/y");
  EXPECT_EQ(path::resolve({}, "/home/u/"), "/home/u");
}

TEST(PathArithmetic, ComponentsAndAbsoluteness) {
  struct Case {
    std::string path;
    std::string dirname, basename, extname;
  };
  // The extension is what follows the last dot, without the dot. A name whose only dot comes
  // first, as in ".bashrc", has none, and neither has one that ends in a dot. Trailing and doubled
  // "/" do not count as names: "/a/b/" splits into "/a" and "b".
  const std::vector<Case> cases = {
      {"/x/y.tar.gz", "/x", "y.tar.gz", "gz"},
      {"/a/b/", "/a", "b", ""},
      {"a", ".", "a", ""},
      {"/", "/", "", ""},
      {"", ".", "", ""},
      {"/a//b", "/a", "b", ""},
      {"/a", "/", "a", ""},
      {"dir/.bashrc", "dir", ".bashrc", ""},
      {"name.", ".", "name.", ""},
      {"..", ".", "..", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(path::dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(path::basename(c.path), c.basename) << c.path;
    EXPECT_EQ(path::extname(c.path), c.extname) << c.path;
  }
  // The extension to take off, with or without its dot; never the whole name.
  EXPECT_EQ(path::basename("/x/y.tar.gz", ".gz"), "y.tar");
  // Given without its dot, the extension takes the dot before it along, which leaves "y" and not
  // "y.".
  EXPECT_EQ(path::basename("/x/y.tar.gz", "tar.gz"), "y");
  EXPECT_EQ(path::basename("/x/y.tar.gz", "txt"), "y.tar.gz");
  EXPECT_EQ(path::basename("/x/.gz", ".gz"), ".gz");
  // "agz" ends in "gz" but has no dot before it, so nothing is taken off.
  EXPECT_EQ(path::basename("/x/agz", "gz"), "agz");

  EXPECT_TRUE(path::is_absolute("/a"));
  EXPECT_TRUE(path::is_absolute("//"));
  EXPECT_FALSE(path::is_absolute("a/b"));
  EXPECT_FALSE(path::is_absolute(""));
  // "~" is an ordinary name here; nothing expands it to a home directory.
  EXPECT_FALSE(path::is_absolute("~/a"));
}

// A resource that claims any size without allocating it, so that the byte limit can be reached
// cheaply.
struct Blob : Resource {
  explicit Blob(std::size_t bytes) : bytes(bytes) {}
  std::size_t footprint() const override { return bytes; }
  std::size_t bytes;
};

TEST(ResourceTable, ClosedNumbersStayInvalidAndFreeTheirRoom) {
  // At most 2 resources, and at most 100 bytes for all of them together.
  ResourceTable table({2, 100});
  auto first = table.add(std::make_shared<Blob>(60));
  auto second = table.add(std::make_shared<Blob>(0));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(table.bytes(), 60u);

  // It takes 0 bytes, so only the limit on the number of resources can refuse it.
  auto full = table.add(std::make_shared<Blob>(0));
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error(), "too many resources: the application holds at most 2; close some first");

  ASSERT_TRUE(table.close(*first));
  EXPECT_EQ(table.bytes(), 0u);
  // A closed number fails with the same text as one that was never given, for get and for a second
  // close.
  EXPECT_EQ(table.get(*first).error(), "resource id " + std::to_string(*first) + " not found");
  EXPECT_EQ(table.close(*first).error(), "resource id " + std::to_string(*first) + " not found");
  EXPECT_EQ(table.get(9999).error(), "resource id 9999 not found");

  // The room is free again, under a number never given before.
  auto third = table.add(std::make_shared<Blob>(100));
  // 100 bytes fit exactly, as closing the first one brought the total back to 0. The limit itself
  // is allowed.
  ASSERT_TRUE(third) << third.error();
  EXPECT_NE(*third, *first);
  EXPECT_NE(*third, *second);
  EXPECT_EQ(table.size(), 2u);
  // Closing the second one frees a place, so that the next add can fail only on bytes: 100 + 1 is
  // over 100.
  ASSERT_TRUE(table.close(*second));
  auto too_big = table.add(std::make_shared<Blob>(1));
  ASSERT_FALSE(too_big);
  EXPECT_EQ(too_big.error(),
            "too much image data: the application's resources take at most 100 bytes; close some first");
}

TEST(ResourceTable, KindsAndIdentity) {
  ResourceTable table;
  auto image = RgbaImage::make({1, 2, 3, 4}, 1, 1);
  ASSERT_TRUE(image);
  auto rid = table.add(*image);
  ASSERT_TRUE(rid);
  // The words "an image" do not select the kind, the template argument does; they go into the
  // error text for a resource of another kind, as below.
  auto back = table.get_as<RgbaImage>(*rid, "an image");
  ASSERT_TRUE(back);
  // The table hands back the very object that was added, not a copy. id_of depends on this, since
  // it finds a resource by its address.
  EXPECT_EQ(back->get(), image->get());
  EXPECT_EQ(table.id_of(image->get()), *rid);
  auto blob = table.add(std::make_shared<Blob>(0));
  ASSERT_TRUE(blob);
  EXPECT_EQ(table.get_as<RgbaImage>(*blob, "an image").error(),
            "resource id " + std::to_string(*blob) + " is not an image");
  // Never added, so it has no number, although a Blob of the same size is in the table.
  Blob stranger(0);
  EXPECT_EQ(table.id_of(&stranger), std::nullopt);
}

TEST(RgbaImage, LengthMustMatchTheSize) {
  auto ok = RgbaImage::make(std::vector<std::uint8_t>(2 * 3 * 4, 7), 2, 3);
  ASSERT_TRUE(ok);
  EXPECT_EQ((*ok)->footprint(), 24u);
  // One byte too few and, below, one too many: the length must be exactly 2 * 3 * 4 = 24.
  EXPECT_EQ(RgbaImage::make(std::vector<std::uint8_t>(23), 2, 3).error(),
            "rgba holds 23 bytes, but a 2 x 3 image takes 24 (4 a pixel)");
  EXPECT_EQ(RgbaImage::make(std::vector<std::uint8_t>(25), 2, 3).error(),
            "rgba holds 25 bytes, but a 2 x 3 image takes 24 (4 a pixel)");
  // The size is checked apart from the length: 0 bytes would match 0 x 3 x 4, and still the image
  // is refused.
  EXPECT_EQ(RgbaImage::make({}, 0, 3).error(), "an image must be at least 1 x 1 pixels");
  // No overflow in the product: 65536 x 65536 x 4 does not fit 32 bits.
  EXPECT_EQ(RgbaImage::make({}, 65536, 65536).error(),
            "rgba holds 0 bytes, but a 65536 x 65536 image takes 17179869184 (4 a pixel)");
}

// Builds a call with the given payload and null window, app and resolver handles, which is enough
// for the argument readers below. The command name is fixed because it is part of their error
// texts.
Invoke call_with(json payload) {
  return Invoke{"plugin:image|new",
                std::move(payload),
                WebviewWindow(nullptr),
                "main",
                AppHandle(nullptr),
                Resolver(nullptr),
                {}};
}

TEST(GroupArgs, BytesNumbersFlagsAndTexts) {
  const std::string pre = "invalid args `rgba` for command `plugin:image|new`: ";
  auto call = call_with(json::parse(R"({"rgba": [0, 255, 7], "bad": [1, 256], "neg": [-1], "map": {"0": 1},
      "w": 4294967295, "big": 4294967296, "flag": true, "paths": ["a", "b"], "mixed": ["a", 1], "null": null})"));
  // 0 and 255 are the ends of the range for a byte. Outside it, 256 and -1 are refused as bad
  // values and not cut down to 8 bits.
  EXPECT_EQ(*args::required_bytes(call, "rgba"), (std::vector<std::uint8_t>{0, 255, 7}));
  EXPECT_EQ(args::required_bytes(call, "bad").error(),
            "invalid args `bad` for command `plugin:image|new`: invalid value: integer `256`, expected u8");
  EXPECT_EQ(args::required_bytes(call, "neg").error(),
            "invalid args `neg` for command `plugin:image|new`: invalid value: integer `-1`, expected u8");
  EXPECT_EQ(args::required_bytes(call, "map").error(),
            "invalid args `map` for command `plugin:image|new`: invalid type: map, expected a sequence");
  EXPECT_EQ(args::required_bytes(call, "absent").error(),
            "invalid args `absent` for command `plugin:image|new`: command plugin:image|new missing required key "
            "absent");
  // 4294967295 is the largest 32-bit number; one more is a bad value, while a boolean is a bad
  // type and gets the other text.
  EXPECT_EQ(*args::required_u32(call, "w"), 4294967295u);
  EXPECT_EQ(args::required_u32(call, "big").error(),
            "invalid args `big` for command `plugin:image|new`: invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(args::required_u32(call, "flag").error(),
            "invalid args `flag` for command `plugin:image|new`: invalid type: boolean `true`, expected u32");
  EXPECT_EQ(*args::required_bool(call, "flag"), true);
  EXPECT_EQ(args::required_bool(call, "w").error(),
            "invalid args `w` for command `plugin:image|new`: invalid type: integer `4294967295`, expected a boolean");
  // The result has two layers: the outer one tells whether reading succeeded, the inner one
  // whether there was a value. A null succeeds with no value.
  EXPECT_EQ(*args::optional_bool(call, "null"), std::nullopt);
  EXPECT_EQ(*args::required_texts(call, "paths"), (std::vector<std::string>{"a", "b"}));
  // One element of the wrong type fails the whole list, and the text names the argument, not the
  // position in it.
  EXPECT_EQ(args::required_texts(call, "mixed").error(),
            "invalid args `mixed` for command `plugin:image|new`: invalid type: integer `1`, expected a string");
  EXPECT_EQ(*args::optional_json(call, "null"), std::nullopt);
  // The first star opens the result, the second the optional inside it.
  EXPECT_EQ(**args::optional_json(call, "flag"), json(true));
  EXPECT_EQ(args::invalid_args_text(call, "rgba", "why"), pre + "why");
}

}  // namespace
}  // namespace tovik::shell
