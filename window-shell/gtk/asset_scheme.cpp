#include "window-shell/gtk/asset_scheme.h"

#include <string>

#include "window-shell/context.h"
#include "window-shell/core/asset_resolver.h"
#include "window-shell/gtk/bridge_protocol.h"

namespace tovik::shell {
namespace {

const char* reason_of(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    default: return "Internal Server Error";
  }
}

void answer(WebKitURISchemeRequest* request, int status, const std::string& content_type,
            std::vector<std::uint8_t> body) {
  auto* bytes_owner = new std::vector<std::uint8_t>(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(bytes_owner->data(), bytes_owner->size(),
                                             [](gpointer owner) { delete static_cast<std::vector<std::uint8_t>*>(owner); },
                                             bytes_owner);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, guint(status), reason_of(status));
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The same type as a header too, so that fetch() and blobs of the page see it.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::vector<std::uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

void serve_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto& context = *static_cast<const AppContext*>(data);
  // The scheme serves one host; the app's pages never name another.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (uri == nullptr || call_origin_of(uri).kind != CallOrigin::Kind::Local) {
    answer(request, 404, "text/plain", text_bytes("unknown host"));
    return;
  }
  if (!context.assets) {
    answer(request, 500, "text/plain", text_bytes("the application has no assets"));
    return;
  }
  const char* path = webkit_uri_scheme_request_get_path(request);
  AssetResponse asset = resolve_asset_request(*context.assets, path != nullptr ? path : "/");
  answer(request, asset.status, asset.content_type, std::move(asset.body));
}

}  // namespace tovik::shell
