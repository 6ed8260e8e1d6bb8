/*
 * Draws the mark at the fixed size and labels the pixels as a square image.
 */
#include "context/window_icon.h"

#include "assets/keyboard_mark.h"

namespace tovik::context {

shell::RawImage window_icon() {
  return {assets::draw_keyboard_mark(kWindowIconSize), kWindowIconSize, kWindowIconSize};
}

}  // namespace tovik::context
