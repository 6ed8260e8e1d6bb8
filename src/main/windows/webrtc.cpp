#include "src/main/windows/webrtc.h"

#include <webkit2/webkit2.h>

namespace tovik::app {

void enable_webrtc(shell::NativeWebView* web_view) {
  WebKitSettings* settings = webkit_web_view_get_settings(web_view);
  if (settings == nullptr) return;
  webkit_settings_set_enable_webrtc(settings, TRUE);
  webkit_settings_set_enable_media_stream(settings, TRUE);
}

}  // namespace tovik::app
