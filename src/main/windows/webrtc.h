// WebRTC and media streams for the main web view only (the panel's voice and
// video features need them; no other window gets them). GUI thread.
#pragma once

#include "window-shell/shell.h"

namespace tovik::app {

// Turns both settings on; a web view without a settings object is left as
// WebKit's defaults.
void enable_webrtc(shell::NativeWebView* web_view);

}  // namespace tovik::app
