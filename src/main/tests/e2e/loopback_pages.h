// Pages served over HTTPS on 127.0.0.1:443 with the test certificate, for the
// in-shell checks that need real web pages (a secure context, a slow answer).
#pragma once

#include <httplib.h>  // built with OpenSSL (pkg-config cpp-httplib)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/harness/reuse_address.h"
#include "window-shell/shell.h"

namespace tovik::app {

// Answers every GET with `handler` from a thread of its own, for the rest of
// the process. False, with a note, when there is no test certificate or the
// port cannot be had (not root, or taken). Call once.
inline bool serve_pages_on_loopback(httplib::Server::Handler handler) {
  auto up = [&] {
    const char* pki = std::getenv("TOVIK_TEST_PKI_DIR");
    if (pki == nullptr) return false;
    const std::string dir = pki;
    static httplib::SSLServer server((dir + "/server.pem").c_str(), (dir + "/server.key").c_str());
    if (!server.is_valid()) return false;
    server.Get(".*", std::move(handler));
    testing::reuse_address_only(server);
    if (!server.bind_to_port("127.0.0.1", 443)) return false;
    std::thread([] { server.listen_after_bind(); }).detach();
    return true;
  }();
  if (!up) std::fprintf(stderr, "note: https on 127.0.0.1:443 not running; the tests skip\n");
  return up;
}

// Makes the shell trust the pages' certificate for the two hosts they serve.
inline void trust_loopback_pages(shell::AppBuilder& builder) {
  if (const char* pki = std::getenv("TOVIK_TEST_PKI_DIR")) {
    builder.trust_certificate(std::string(pki) + "/trust.pem", {"app.tovik.localhost", "sub.tovik.localhost"});
  }
}

}  // namespace tovik::app
