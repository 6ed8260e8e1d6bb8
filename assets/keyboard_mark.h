// The program's mark: a violet-blue keyboard with white keys and an
// orange-red space bar, and a dark navy round badge with a white rim and a
// white wave at its lower right. Drawn in code so that the splash page's
// icon (256 × 256, written by tools/draw_icon) and the default window icon
// (32 × 32) are one drawing; small sizes get fewer, larger keys so that they
// stay legible.
// Any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace tovik::assets {

// RGBA pixels (8 bits per channel, straight alpha, rows top to bottom,
// transparent background) of the mark drawn at `size` × `size`.
std::vector<std::uint8_t> draw_keyboard_mark(std::uint32_t size);

}  // namespace tovik::assets
