// The HTTPS client of the sign-in service calls (libcurl): 4 s to connect, 8 s
// for a whole request, User-Agent "TovikDesktop-Signin/0.1.0", TLS verified
// against the system store (plus the build's test certificate, when it names
// one). Redirects are not followed. Nothing it sends is ever logged.
// A client may be used from any thread; requests on one client are serialised.
#pragma once

#include <chrono>
#include <memory>
#include <string>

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
  // "/"). signin_client() is the way to make the real one; tests use this to
  // point a client at a loopback server.
  explicit SigninClient(std::string base_url);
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

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// The client of the service at service_base_url(). When the configured client
// cannot be built, a client with curl's defaults and a 30 s total time-out
// (no connect time-out, no User-Agent) serves instead.
SigninClient signin_client();

}  // namespace tovik::signin
