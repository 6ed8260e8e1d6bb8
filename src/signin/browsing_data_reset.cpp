#include "src/signin/browsing_data_reset.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

namespace tovik::app {
namespace {

struct PendingLoad {
  shell::WebviewWindow window;
  shell::Url url;
};

void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingLoad> pending(static_cast<PendingLoad*>(data));
  GError* error = nullptr;
  webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
  if (error != nullptr) g_error_free(error);
  // On the GUI thread, so the load is asked for at once; a window closed
  // meanwhile makes it fail, which is fine.
  (void)pending->window.navigate(pending->url);
}

}  // namespace

base::Status clear_browsing_data_then_load(const shell::WebviewWindow& window, const shell::Url& url) {
  return window.with_webview([window, url](shell::NativeWebView* webview) {
    WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(webview);
    // Every data type, for all time.
    webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_cleared,
                                      new PendingLoad{window, url});
  });
}

}  // namespace tovik::app
