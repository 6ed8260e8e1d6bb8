// The local stand-in of the family service for tests and the demo: one HTTPS
// server on loopback that
//  - serves test panel pages: "/app/<name>" (any query) answers with the file
//    <pages dir>/<name>.html, and "/app/<name>.js" with the script <name>.js
//    there, on every host name (all of .localhost is ours);
//  - answers the sign-in API ("/api/auth/refresh", "/api/sso/ticket",
//    "/api/sso/client-session", "/api/auth/logout") and the hand-off page
//    "/api/sso/session" with scripted replies, or with the defaults of a small
//    working service when nothing is scripted;
//  - takes results from pages: "POST /report" with a JSON body;
//  - records every request (method, path, query, headers, body).
// The test drives it in-process through this class; every member may be
// called from any thread while the server runs.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tovik::fake {

// One request as it reached the server.
struct Request {
  std::string method;  // "GET", "POST", ...
  std::string host;    // the Host header without its port
  std::string path;    // without the query
  std::string query;   // the raw query (without "?"), empty when none
  std::map<std::string, std::string> params;  // the query, decoded
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;

  // The first header of that name (any case), or nothing.
  std::optional<std::string> header(std::string_view name) const;
  // The body parsed as JSON, or a discarded value when it is not JSON.
  nlohmann::json json() const;
};

// A scripted answer.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  // Waits this long before answering at all (the status included).
  std::chrono::milliseconds delay{0};
  // Sends the status line and headers, then holds the body back for
  // `stall` before giving up on the connection.
  bool stall_after_status = false;
  std::chrono::milliseconds stall{15000};

  static Reply json(int status, const nlohmann::json& body);
};

using RequestMatch = std::function<bool(const Request&)>;

// A report a page posted to "/report".
struct Report {
  std::string host;   // the host the page posted to
  nlohmann::json body;  // the posted JSON (a string value when it was not JSON)
};

class FakeService {
 public:
  struct Options {
    std::filesystem::path pki_dir;    // holds server.pem and server.key
    std::filesystem::path pages_dir;  // holds <name>.html and <name>.js
    std::string address = "127.0.0.1";
    int port = 443;  // 0: any free port (see port())
  };

  // Binds and starts serving on a thread of its own. Fails with a text when
  // the certificate cannot be loaded or the address cannot be bound.
  static base::Result<std::unique_ptr<FakeService>> start(Options options);
  ~FakeService();  // stops serving; waits for delayed and stalled replies to end
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  int port() const;

  // Answers requests to `path` that `match` accepts (every one when empty)
  // with `reply`, instead of the default. The newest matching rule wins.
  // `times` limits how often the rule answers (0: no limit).
  void script(std::string path, Reply reply, RequestMatch match = {}, int times = 0);
  // Removes every rule, recorded request and report.
  void reset();

  // Recorded requests to `path` (every path when empty) that `match` accepts,
  // in arrival order.
  std::vector<Request> requests(std::string_view path = {}, const RequestMatch& match = {}) const;
  // Waits until such a request has arrived; the first one, or nothing after
  // `timeout`.
  std::optional<Request> wait_for_request(std::string_view path, const RequestMatch& match,
                                          std::chrono::milliseconds timeout) const;

  std::vector<Report> reports(const std::function<bool(const Report&)>& match = {}) const;
  // Waits until `count` reports that `match` accepts have arrived and gives
  // them all, or the ones there are after `timeout`.
  std::vector<Report> wait_for_reports(const std::function<bool(const Report&)>& match, std::size_t count,
                                       std::chrono::milliseconds timeout) const;

  struct Impl;

 private:
  explicit FakeService(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Request matches for scripting and waiting.
RequestMatch body_contains(std::string text);
RequestMatch header_is(std::string name, std::string value);
RequestMatch param_is(std::string name, std::string value);

}  // namespace tovik::fake
