// The HTTPS client of the sign-in service calls (libcurl): 4 s to connect, 8 s
// for a whole request, User-Agent "TovikDesktop-Signin/0.1.0", TLS verified
// against the system store (plus the build's test certificate, when it names
// one), https only, redirects not followed. Nothing it sends is ever logged.
// A client may be used from any thread; requests on one client are serialised.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "shared-signin/src/net/http_reply.h"

namespace tovik::signin {

class SigninClient {
 public:
  // The settings a client was built with.
  struct Settings {
    std::chrono::milliseconds connect_timeout{0};  // 0: none
    std::chrono::milliseconds total_timeout{0};
    std::string user_agent;  // empty: no User-Agent header
  };

  // A client of the service at `base_url` ("https://host[:port]", no trailing
  // "/") that trusts the build's test certificate besides the system store.
  // signin_client() makes the real one; tests point a client at a loopback
  // server with this.
  explicit SigninClient(std::string base_url);
  // The same with another extra certificate file ("" for none). When the
  // configured client cannot be built (the file cannot be read, say), the
  // client falls back to curl's defaults with a 30 s total time-out, no
  // connect time-out, no User-Agent and the system store only.
  SigninClient(std::string base_url, std::string_view trust_cert);
  ~SigninClient();
  SigninClient(SigninClient&&) noexcept;
  SigninClient& operator=(SigninClient&&) noexcept;
  SigninClient(const SigninClient&) = delete;
  SigninClient& operator=(const SigninClient&) = delete;

  const std::string& base_url() const;
  const Settings& settings() const;
  // False only when not even a client with default settings could be built;
  // every request then fails as Offline.
  bool usable() const;

  using Headers = std::vector<std::pair<std::string, std::string>>;

  // POSTs `json_body` with "Content-Type: application/json" and `headers` to
  // base_url() + `path`. Offline when a header value holds a control byte
  // (other than tab) or 0x7F (nothing is sent), or when no status arrived in
  // time. Once the status is in, the reply is given even when its body then
  // fails or runs out of time (body_complete false). With `read_body` false,
  // or a status outside 200..299, the body is not waited for.
  base::Result<RawReply, NetFailure> post(std::string_view path, std::string_view json_body,
                                          const Headers& headers, bool read_body) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The client of the service at service_base_url().
SigninClient signin_client();

}  // namespace tovik::signin
