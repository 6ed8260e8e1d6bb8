/*
 * Makes images from pixels, encoded bytes or a file, keeps them in the application's resource
 * table and reads them back by number. The three makers end in hold, which stores the image and
 * answers its number. The readers start from image_of, which turns such a number back into the
 * image.
 */
#include "window-shell/gtk/commands/image_commands.h"

#include <array>
#include <utility>

#include "window-shell/core/rgba_image.h"
#include "window-shell/gtk/commands/resource_commands.h"
#include "window-shell/gtk/image_codec.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

// Takes the result as it comes from the maker, so each maker can pass its outcome straight on; an
// error is answered and nothing is stored.
CommandAnswer hold(const Invoke& call, base::Result<std::shared_ptr<RgbaImage>> image) {
  if (!image) return base::err(image.error());
  auto rid = resources_of(call).add(std::move(*image));
  if (!rid) return base::err(rid.error());
  return json(*rid);
}

CommandAnswer new_image(const Invoke& call) {
  auto rgba = args::required_bytes(call, "rgba");
  if (!rgba) return base::err(rgba.error());
  auto width = args::required_u32(call, "width");
  if (!width) return base::err(width.error());
  auto height = args::required_u32(call, "height");
  if (!height) return base::err(height.error());
  // RGBA takes four bytes a pixel, so an image 2 wide and 3 high needs 2 * 3 * 4 = 24 bytes.
  return hold(call, RgbaImage::make(std::move(*rgba), *width, *height));
}

CommandAnswer from_bytes(const Invoke& call) {
  auto bytes = args::required_bytes(call, "bytes");
  if (!bytes) return base::err(bytes.error());
  // The room left in the table goes along with the bytes. The table's add can still refuse the
  // finished image.
  return hold(call, decode_image(*bytes, resources_of(call).bytes_left()));
}

CommandAnswer from_path(const Invoke& call) {
  auto path = args::required_text(call, "path");
  if (!path) return base::err(path.error());
  return hold(call, read_image_file(*path, resources_of(call).bytes_left()));
}

// The shared pointer keeps the image alive while a command reads it.
base::Result<std::shared_ptr<RgbaImage>> image_of(const Invoke& call) {
  auto rid = args::required_u32(call, "rid");
  if (!rid) return base::err(rid.error());
  return resources_of(call).get_as<RgbaImage>(*rid, "an image");
}

CommandAnswer rgba(const Invoke& call) {
  auto image = image_of(call);
  if (!image) return base::err(image.error());
  return json((*image)->rgba());
}

CommandAnswer size(const Invoke& call) {
  auto image = image_of(call);
  if (!image) return base::err(image.error());
  return json{{"width", (*image)->width()}, {"height", (*image)->height()}};
}

constexpr std::array kImageCommands{
    Command{"new", CommandMode::Sync, new_image},       Command{"from_bytes", CommandMode::Sync, from_bytes},
    Command{"from_path", CommandMode::Sync, from_path}, Command{"rgba", CommandMode::Sync, rgba},
    Command{"size", CommandMode::Sync, size},
};

}  // namespace

CommandTable image_commands() { return kImageCommands; }

}  // namespace tovik::shell
