#include "shared-signin/src/net/signin_client.h"

#include <curl/curl.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "settings/build_settings.h"
#include "shared-signin/src/service_base.h"

namespace tovik::signin {

namespace {

constexpr const char* kUserAgent = "TovikDesktop-Signin/0.1.0";

void ensure_curl_initialised() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<std::string> read_file(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return std::nullopt;
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || content.empty()) return std::nullopt;
  return content;
}

// Options every client has: https only (a redirect is never followed, and
// could not leave https anyway), no signals (we run on many threads), peer and
// host verified (curl's default, stated here so it cannot be lost). Behind an
// https proxy, the proxy's reply to CONNECT stays out of the header callback:
// its "200 Connection established" is not the service's status.
bool set_common_options(CURL* curl) {
  return curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
}

// The header value bytes HTTP cannot carry: control bytes other than tab, and
// DEL. A CR or LF would otherwise split the header.
bool is_sendable_header_value(std::string_view value) {
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
  }
  return true;
}

// What the callbacks of one transfer see.
struct Transfer {
  bool read_body = true;
  long status = 0;
  bool headers_done = false;  // the final (non-1xx) header block is complete
  std::string body;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new status line: a 1xx block is followed by another one.
    t->headers_done = false;
    t->status = 0;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      long code = 0;
      for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        code = code * 10 + (line[i] - '0');
        if (code > 999) break;
      }
      t->status = code;
    }
  } else if (line == "\r\n" || line == "\n") {
    if (t->status >= 200) {
      t->headers_done = true;
      // The body is not needed: stop here rather than wait for it.
      if (!t->read_body || t->status > 299) return 0;
    }
  }
  return n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->body.append(data, size * count);
  return size * count;
}

}  // namespace

struct SigninClient::Impl {
  std::string base_url;
  Settings settings;
  CURL* curl = nullptr;  // null when not even the fallback could be built
  std::mutex mutex;      // one transfer at a time on the handle

  ~Impl() {
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
};

namespace {

CURL* build_configured(const SigninClient::Settings& settings, std::string_view trust_cert) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  bool ok = set_common_options(curl) &&
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(settings.connect_timeout.count())) == CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count())) ==
                CURLE_OK &&
            curl_easy_setopt(curl, CURLOPT_USERAGENT, settings.user_agent.c_str()) == CURLE_OK;
  if (ok && !trust_cert.empty()) {
    // A certificate blob replaces curl's CA file, so the blob carries the
    // system bundle followed by the extra certificate: both stay trusted.
    const auto extra = read_file(trust_cert);
    if (!extra) {
      ok = false;
    } else {
      char* system_bundle = nullptr;
      curl_easy_getinfo(curl, CURLINFO_CAINFO, &system_bundle);
      std::string pem = system_bundle != nullptr ? read_file(system_bundle).value_or("") : "";
      if (!pem.empty() && pem.back() != '\n') pem += '\n';
      pem += *extra;
      curl_blob blob{pem.data(), pem.size(), CURL_BLOB_COPY};
      ok = curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
    }
  }
  if (!ok) {
    curl_easy_cleanup(curl);
    return nullptr;
  }
  return curl;
}

CURL* build_fallback(const SigninClient::Settings& settings) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return nullptr;
  if (!set_common_options(curl) ||
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count())) !=
          CURLE_OK) {
    curl_easy_cleanup(curl);
    return nullptr;
  }
  return curl;
}

}  // namespace

SigninClient::SigninClient(std::string base_url)
    : SigninClient(std::move(base_url), settings::test_trust_cert) {}

SigninClient::SigninClient(std::string base_url, std::string_view trust_cert)
    : impl_(std::make_unique<Impl>()) {
  ensure_curl_initialised();
  impl_->base_url = std::move(base_url);
  impl_->settings = {std::chrono::seconds(4), std::chrono::seconds(8), kUserAgent};
  impl_->curl = build_configured(impl_->settings, trust_cert);
  if (impl_->curl == nullptr) {
    impl_->settings = {std::chrono::milliseconds(0), std::chrono::seconds(30), ""};
    impl_->curl = build_fallback(impl_->settings);
  }
}

SigninClient::~SigninClient() = default;
SigninClient::SigninClient(SigninClient&&) noexcept = default;
SigninClient& SigninClient::operator=(SigninClient&&) noexcept = default;

const std::string& SigninClient::base_url() const { return impl_->base_url; }
const SigninClient::Settings& SigninClient::settings() const { return impl_->settings; }
bool SigninClient::usable() const { return impl_->curl != nullptr; }

base::Result<RawReply, NetFailure> SigninClient::post(std::string_view path, std::string_view json_body,
                                                      const Headers& headers, bool read_body) const {
  using base::Err;
  if (impl_->curl == nullptr) return Err{NetFailure::Offline};
  for (const auto& [name, value] : headers) {
    if (!is_sendable_header_value(value)) return Err{NetFailure::Offline};
  }

  std::lock_guard<std::mutex> guard(impl_->mutex);
  CURL* curl = impl_->curl;
  curl_slist* list = nullptr;
  bool listed = true;
  const auto add_header = [&](const std::string& line) {
    curl_slist* longer = listed ? curl_slist_append(list, line.c_str()) : nullptr;
    if (longer == nullptr) {
      listed = false;
    } else {
      list = longer;
    }
  };
  add_header("Content-Type: application/json");
  add_header("Expect:");  // no "100-continue" round trip for the larger bodies
  for (const auto& [name, value] : headers) add_header(name + ": " + value);
  if (!listed) {
    curl_slist_free_all(list);
    return Err{NetFailure::Offline};
  }

  Transfer transfer;
  transfer.read_body = read_body;
  const std::string url = impl_->base_url + std::string(path);
  const std::string body(json_body);
  const bool configured =
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_POST, 1L) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
  const CURLcode rc = configured ? curl_easy_perform(curl) : CURLE_FAILED_INIT;

  // Nothing of this request (the Authorization value above all) stays behind
  // in the handle.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  curl_slist_free_all(list);

  if (!transfer.headers_done) return Err{NetFailure::Offline};
  return RawReply{transfer.status, std::move(transfer.body), rc == CURLE_OK};
}

SigninClient signin_client() { return SigninClient(service_base_url()); }

}  // namespace tovik::signin
