/*
 * Runs an HTTPS server on a thread of its own that plays the service for the tests: it records
 * what arrives, answers it, and lets a test wait for requests and page reports. Each request
 * passes through Impl::handle(), which records it, then either stores it as a report or answers
 * with a scripted rule, and with a built-in default when no rule fits. Server threads and test
 * threads share the rules, both lists and the stop flag under one mutex, and a condition variable
 * wakes whoever waits. start() hands out a server that is already serving; the destructor ends
 * pauses before it joins the thread.
 */
#include "tests/fake-service/fake_service.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "base/text.h"
#include "tests/harness/reuse_address.h"

namespace tovik::fake {
namespace {

// A page name is a plain file stem, so a request can never reach outside the
// pages folder.
bool is_page_name(std::string_view name) {
  // "windows-probe" passes; "../x" fails at its first dot. The empty name is refused separately
  // because all_of accepts an empty range. The parameter is an unsigned char since isalnum is
  // undefined for negative values.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_';
  });
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nullopt, which differs from an empty file, so the caller
  // can answer 404.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One scripted answer. An empty `match` accepts any request for the path, and a positive
// `remaining` is counted down by scripted(), which drops the rule at zero.
struct Rule {
  std::string path;
  Reply reply;
  RequestMatch match;
  int remaining = 0;  // 0: no limit
};

}  // namespace

std::optional<std::string> Request::header(std::string_view name) const {
  // Only the wanted name is lowered here, because record() has already stored the names in lower
  // case. If a header was sent more than once, the first one stored is returned.
  const std::string wanted = base::ascii_lowercase(name);
  for (const auto& [key, value] : headers) {
    if (key == wanted) return value;
  }
  return std::nullopt;
}

// A body that is not JSON gives a discarded value instead of an exception, so callers check
// is_discarded() first.
nlohmann::json Request::json() const { return nlohmann::json::parse(body, nullptr, false); }

Reply Reply::json(int status, const nlohmann::json& body) {
  Reply reply;
  reply.status = status;
  reply.body = body.dump();
  return reply;
}

// An empty text is found in every body and so matches every request.
RequestMatch body_contains(std::string text) {
  return [text = std::move(text)](const Request& request) { return request.body.find(text) != std::string::npos; };
}

RequestMatch header_is(std::string name, std::string value) {
  return [name = std::move(name), value = std::move(value)](const Request& request) {
    // A missing header is nullopt, which equals no string, so it does not match even when `value`
    // is empty.
    return request.header(name) == value;
  };
}

RequestMatch param_is(std::string name, std::string value) {
  return [name = std::move(name), value = std::move(value)](const Request& request) {
    auto found = request.params.find(name);
    // Name and value are compared exactly, and a missing parameter does not match an empty value.
    return found != request.params.end() && found->second == value;
  };
}

struct FakeService::Impl {
  Options options;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;  // a request or report arrived, or stopping
  bool stopping = false;
  std::vector<Rule> rules;
  std::vector<Request> requests;
  std::vector<Report> reports;
  std::mt19937_64 random{std::random_device{}()};

  std::string random_text(std::string_view prefix) {
    // The generator is shared by the server's threads, so it is used under the lock. The mutex is
    // not recursive: do not call this while holding it. "acc-" with its 24 hex digits gives 28
    // characters.
    std::lock_guard lock(mutex);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(prefix);
    for (int i = 0; i < 24; ++i) out.push_back(kDigits[random() % 16]);
    return out;
  }

  // Sleeps for `duration` unless the server stops first.
  void pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    // New requests and reports wake this wait too, but the condition looks at `stopping` alone, so
    // it goes back to sleep for the rest of the time. The mutex is free meanwhile, so other
    // requests are still handled.
    changed.wait_for(lock, duration, [this] { return stopping; });
  }

  Request record(const httplib::Request& in) {
    Request request;
    request.method = in.method;
    request.path = in.path;
    // Keeps the query as it was sent, still encoded: the target "/app/x?m=1" gives "m=1". The
    // decoded values go into `params`.
    auto query_at = in.target.find('?');
    if (query_at != std::string::npos) request.query = in.target.substr(query_at + 1);
    for (const auto& [key, value] : in.params) request.params.emplace(key, value);
    for (const auto& [key, value] : in.headers) request.headers.emplace_back(base::ascii_lowercase(key), value);
    request.host = in.get_header_value("Host");
    // Drops the port, so "app.tovik.localhost:8443" becomes "app.tovik.localhost". A host with "]"
    // is an IPv6 literal whose colons belong to the address, and it is left whole.
    if (auto colon = request.host.rfind(':'); colon != std::string::npos && request.host.find(']') == std::string::npos) {
      request.host.resize(colon);
    }
    request.body = in.body;
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
    }
    changed.notify_all();
    // The handler goes on with its own copy, so a reset() that empties the list meanwhile does not
    // affect it.
    return request;
  }

  std::optional<Reply> scripted(const Request& request) {
    std::lock_guard lock(mutex);
    // Walks from the newest rule to the oldest, so a later script() overrides an earlier one for
    // the same path.
    for (auto rule = rules.rbegin(); rule != rules.rend(); ++rule) {
      if (rule->path != request.path) continue;
      // The match runs while the mutex is held, so it must not call back into the service.
      if (rule->match && !rule->match(request)) continue;
      // Copied before the rule may be erased on the next line.
      Reply reply = rule->reply;
      // With remaining 2, the first use leaves 1 and the second reaches 0 and erases the rule,
      // after which an older rule for the path applies again. A rule that starts at 0 is not
      // counted. next(rule).base() is the forward iterator to the same element.
      if (rule->remaining > 0 && --rule->remaining == 0) rules.erase(std::next(rule).base());
      return reply;
    }
    return std::nullopt;
  }

  void send(const Reply& reply, httplib::Response& out) {
    // The delay comes before anything is sent, so the client waits for the status line as well.
    if (reply.delay.count() > 0) pause(reply.delay);
    out.status = reply.status;
    for (const auto& [key, value] : reply.headers) out.set_header(key, value);
    if (!reply.stall_after_status) {
      out.set_content(reply.body, reply.content_type);
      return;
    }
    // The status and headers go out first, then the body stalls. The provider runs after the
    // handler has returned, when `reply` is gone, so it holds its own copy of the stall time.
    out.set_chunked_content_provider(reply.content_type, [this, stall = reply.stall](size_t, httplib::DataSink&) {
      pause(stall);
      return false;  // drops the connection with the body unsent
    });
  }

  // What a small working service would answer.
  Reply default_reply(const Request& request) {
    const std::string& path = request.path;
    if (path == "/api/auth/refresh") {
      return Reply::json(200, {{"token", random_text("acc-")}, {"refreshToken", random_text("ref-")}});
    }
    if (path == "/api/sso/ticket") {
      auto auth = request.header("authorization");
      // "Bearer " is 7 characters long, so a header of 7 or fewer carries no token. Any token at
      // all is accepted: "Bearer x" gets a ticket.
      if (!auth || auth->size() <= 7 || auth->rfind("Bearer ", 0) != 0) return Reply::json(401, {{"error", "unauthorized"}});
      return Reply::json(200, {{"ticket", random_text("tkt-")}});
    }
    if (path == "/api/sso/client-session") {
      return Reply::json(200, {{"user", {{"id", "demo-user"}}},
                               {"token", random_text("acc-")},
                               {"refreshToken", random_text("ref-")}});
    }
    if (path == "/api/auth/logout") return Reply::json(200, nlohmann::json::object());
    if (path == "/api/sso/session") {
      // The hand-off: continue to the same-site path it was given.
      auto next = request.params.find("next");
      if (next == request.params.end() || next->second.rfind("/", 0) != 0 || next->second.rfind("//", 0) == 0) {
        return Reply{.status = 400, .body = "bad next", .content_type = "text/plain"};
      }
      return Reply{.status = 302, .body = "", .content_type = "text/plain", .headers = {{"Location", next->second}}};
    }
    if (request.method == "GET" && path.rfind("/app/", 0) == 0) {
      // "/app/<name>" is the page <name>.html, "/app/<name>.js" the script
      // <name>.js the pages share.
      std::string name = path.substr(5);
      const bool script = name.ends_with(".js");
      // The ending is cut off before the name is checked, because is_page_name() refuses the dot.
      // "/app/x.js" is checked as "x" and gets its ".js" back when the file is read.
      if (script) name.resize(name.size() - 3);
      if (is_page_name(name)) {
        // A page without a file falls through to the 404 at the end.
        if (auto file = read_file(options.pages_dir / (name + (script ? ".js" : ".html")))) {
          return Reply{.status = 200,
                       .body = std::move(*file),
                       .content_type = script ? "text/javascript; charset=utf-8" : "text/html; charset=utf-8",
                       .headers = {{"Cache-Control", "no-store"}}};
        }
      }
    }
    return Reply{.status = 404, .body = "not found", .content_type = "text/plain"};
  }

  void handle(const httplib::Request& in, httplib::Response& out) {
    const Request request = record(in);
    // Handled before the scripted rules, so a rule for "/report" has no effect. The request is
    // already in the request list, so a report can be found there too.
    if (request.path == "/report") {
      out.set_header("Access-Control-Allow-Origin", "*");
      // A page on another host that sends JSON makes the browser ask first with OPTIONS. That
      // question is answered here and stored as no report.
      if (request.method == "OPTIONS") {
        out.set_header("Access-Control-Allow-Headers", "content-type");
        out.status = 204;
        return;
      }
      Report report{request.host, request.json()};
      // A body that is not JSON is kept as a JSON string, so the report is not lost.
      if (report.body.is_discarded()) report.body = request.body;
      {
        std::lock_guard lock(mutex);
        reports.push_back(std::move(report));
      }
      // record() woke the waiters before the report was in its list, so they have to be woken
      // again now.
      changed.notify_all();
      out.status = 204;
      return;
    }
    const std::optional<Reply> reply = scripted(request);
    send(reply ? *reply : default_reply(request), out);
  }
};

base::Result<std::unique_ptr<FakeService>> FakeService::start(Options options) {
  auto impl = std::make_unique<Impl>();
  impl->options = std::move(options);
  const std::string cert = (impl->options.pki_dir / "server.pem").string();
  const std::string key = (impl->options.pki_dir / "server.key").string();
  impl->server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
  if (!impl->server->is_valid()) return base::err("cannot load the certificate and key in " + impl->options.pki_dir.string());
  // WebKit keeps connections open; a thread per open connection, so many
  // programs at once do not starve each other.
  impl->server->new_task_queue = [] { return new httplib::ThreadPool(64); };
  impl->server->set_keep_alive_timeout(2);
  testing::reuse_address_only(*impl->server);
  // The handler keeps a plain pointer. It stays valid when the unique_ptr is moved into the
  // FakeService, since the Impl itself does not move.
  Impl* raw = impl.get();
  auto handler = [raw](const httplib::Request& in, httplib::Response& out) { raw->handle(in, out); };
  impl->server->Get(".*", handler);
  impl->server->Post(".*", handler);
  impl->server->Put(".*", handler);
  impl->server->Delete(".*", handler);
  impl->server->Options(".*", handler);
  const auto& opts = impl->options;
  // Port 0 lets the system choose, which keeps parallel runs from colliding; port() then tells the
  // number.
  if (opts.port == 0) {
    impl->port = impl->server->bind_to_any_port(opts.address);
    if (impl->port < 0) return base::err("cannot bind " + opts.address);
  } else {
    if (!impl->server->bind_to_port(opts.address, opts.port)) {
      return base::err("cannot bind " + opts.address + ":" + std::to_string(opts.port) + ": " + std::strerror(errno));
    }
    impl->port = opts.port;
  }
  // Started after the last early return: destroying an Impl whose thread is still joinable would
  // end the program.
  impl->thread = std::thread([raw] { raw->server->listen_after_bind(); });
  // A stop() before the loop runs would be lost, so hand the server out only
  // once it serves.
  while (!impl->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return std::unique_ptr<FakeService>(new FakeService(std::move(impl)));
}

FakeService::FakeService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FakeService::~FakeService() {
  {
    std::lock_guard lock(impl_->mutex);
    // Set under the lock, so a waiter cannot check the flag and then miss the wake-up that
    // follows.
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  // By now paused replies have been woken, so stop() and the join need not wait for a long delay
  // or stall to run out.
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

int FakeService::port() const { return impl_->port; }

void FakeService::script(std::string path, Reply reply, RequestMatch match, int times) {
  std::lock_guard lock(impl_->mutex);
  // A negative `times` becomes 0, which means no limit.
  impl_->rules.push_back(Rule{std::move(path), std::move(reply), std::move(match), std::max(times, 0)});
}

// Also forgets the scripted rules, so a test that still needs them has to script them again.
void FakeService::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->rules.clear();
  impl_->requests.clear();
  impl_->reports.clear();
}

namespace {
// An empty path or an empty match places no condition, so requests("", {}) returns everything
// recorded.
bool accepts(std::string_view path, const RequestMatch& match, const Request& request) {
  return (path.empty() || request.path == path) && (!match || match(request));
}
}  // namespace

std::vector<Request> FakeService::requests(std::string_view path, const RequestMatch& match) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<Request> out;
  for (const auto& request : impl_->requests) {
    if (accepts(path, match, request)) out.push_back(request);
  }
  return out;
}

std::optional<Request> FakeService::wait_for_request(std::string_view path, const RequestMatch& match,
                                                     std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  std::optional<Request> found;
  // The condition is checked before the first wait, so a request recorded earlier counts and is
  // returned at once. The oldest match is copied out under the lock; a timeout or a stop without a
  // match gives nullopt.
  impl_->changed.wait_for(lock, timeout, [&] {
    for (const auto& request : impl_->requests) {
      if (accepts(path, match, request)) {
        found = request;
        return true;
      }
    }
    return impl_->stopping;
  });
  return found;
}

std::vector<Report> FakeService::reports(const std::function<bool(const Report&)>& match) const {
  // A count of 0 is met at the first check, so this returns the present matches without waiting.
  return wait_for_reports(match, 0, std::chrono::milliseconds(0));
}

std::vector<Report> FakeService::wait_for_reports(const std::function<bool(const Report&)>& match, std::size_t count,
                                                  std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  std::vector<Report> out;
  impl_->changed.wait_for(lock, timeout, [&] {
    // The check runs again on every wake-up and collects from the start. Without the clear, one
    // report seen on two wake-ups would count as two.
    out.clear();
    for (const auto& report : impl_->reports) {
      if (!match || match(report)) out.push_back(report);
    }
    return out.size() >= count || impl_->stopping;
  });
  // After a timeout or a stop this can hold fewer than `count` reports, so callers check the size.
  return out;
}

}  // namespace tovik::fake
