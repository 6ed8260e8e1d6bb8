// The default window icon: the program's mark at 32 × 32, for windows that
// set no icon of their own.
// Any thread.
#pragma once

#include "window-shell/context.h"

namespace tovik::context {

inline constexpr std::uint32_t kWindowIconSize = 32;

// 32 × 32 RGBA pixels (4,096 bytes), rows top to bottom.
shell::RawImage window_icon();

}  // namespace tovik::context
