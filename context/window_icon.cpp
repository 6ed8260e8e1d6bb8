#include "context/window_icon.h"

#include "assets/keyboard_mark.h"

namespace tovik::context {

shell::RawImage window_icon() {
  return {assets::draw_keyboard_mark(k_window_icon_size), k_window_icon_size, k_window_icon_size};
}

}  // namespace tovik::context
