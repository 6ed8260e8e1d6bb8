/*
 * Runs an HTTPS server on loopback whose one catch-all POST handler records the request, looks up
 * the reply scripted for its path and then sends it, withholds it or stalls partway. The test's
 * thread and the server's threads share one State, whose mutex guards the replies, the requests
 * and the stopping flag. A reply has to be scripted before the client calls, since it is looked up
 * when the request arrives. Destruction wakes the held handlers before it stops the server and
 * joins the listener.
 */
#include "shared-signin/tests/support/stub_service.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/env.h"
#include "base/text.h"

namespace tovik::signin::test_support {

namespace {

bool same_name(const std::string& a, const std::string& b) {
  return base::ascii_lowercase(a) == base::ascii_lowercase(b);
}

// Headers that cpp-httplib adds to a request itself; the client never sent them.
bool is_server_note(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

}  // namespace

// The first match wins when a header is repeated. An empty value looks the same as an absent
// header here; has_header() tells them apart.
std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [n, v] : headers) {
    if (same_name(n, name)) return v;
  }
  return "";
}

bool RecordedRequest::has_header(const std::string& name) const {
  for (const auto& [n, v] : headers) {
    if (same_name(n, name)) return true;
  }
  return false;
}

std::string test_pki_dir() { return base::env_bytes("TOVIK_TEST_PKI_DIR").value_or(""); }

struct StubService::State {
  std::unique_ptr<httplib::SSLServer> server;
  std::thread listener;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopping_cv;
  bool stopping = false;
  std::map<std::string, StubReply> replies;
  std::vector<RecordedRequest> requests;

  // Holds a handler until the server stops (or a minute passes), so that a
  // stalled reply stays stalled for as long as any client waits.
  void hold() {
    std::unique_lock<std::mutex> lock(mutex);
    // The wait releases the mutex, so other handlers, script() and requests() carry on meanwhile.
    // If `stopping` is already set, it returns at once.
    stopping_cv.wait_for(lock, std::chrono::seconds(60), [this] { return stopping; });
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest recorded{req.method, req.path, {}, req.body};
    for (const auto& [name, value] : req.headers) {
      if (!is_server_note(name)) recorded.headers.emplace_back(name, value);
    }
    StubReply reply{404, "", StubReply::Mode::Answer};
    {
      // The reply is copied out and the lock dropped before the switch, because hold() takes the
      // same mutex, which is not recursive.
      std::lock_guard<std::mutex> lock(mutex);
      requests.push_back(std::move(recorded));
      if (auto it = replies.find(req.path); it != replies.end()) reply = it->second;
    }
    switch (reply.mode) {
      case StubReply::Mode::Answer:
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
        return;
      case StubReply::Mode::NeverAnswer:
        hold();
        // Set only once hold() has returned, so until then the client gets no status at all.
        res.status = 500;
        return;
      case StubReply::Mode::StallInBody: {
        res.status = reply.status;
        // The provider runs after this handler has returned, so it captures its own copy of the
        // body. A 7-byte body is announced as 107 bytes, which leaves the client waiting for 100
        // more.
        const std::string start = reply.body;
        // Promise more than is ever sent.
        res.set_content_provider(start.size() + 100, "application/json",
                                 [this, start](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   // The first call, at offset 0, sends the scripted start; the
                                   // next one has a higher offset and holds. An empty start holds
                                   // at once. Returning false makes the server give up the reply.
                                   if (offset == 0 && !start.empty()) {
                                     sink.write(start.data(), start.size());
                                     return true;
                                   }
                                   hold();
                                   return false;
                                 });
        return;
      }
    }
  }
};

StubService::StubService() : state_(std::make_shared<State>()) {
  const std::string pki = test_pki_dir();
  state_->server = std::make_unique<httplib::SSLServer>((pki + "/server.pem").c_str(), (pki + "/server.key").c_str());
  if (!state_->server->is_valid()) throw std::runtime_error("the stub service cannot load the test PKI in " + pki);
  // A plain pointer, since the State owns the server and its handlers: a shared_ptr captured there
  // would keep the State alive for ever. The destructor joins the listener before the State can
  // go.
  State* state = state_.get();
  state_->server->Post(".*", [state](const httplib::Request& req, httplib::Response& res) { state->handle(req, res); });
  // Binding here, not on the listener thread, means port() and base_url() are valid as soon as the
  // constructor returns.
  state_->port = state_->server->bind_to_any_port("127.0.0.1");
  if (state_->port <= 0) throw std::runtime_error("the stub service cannot listen");
  state_->listener = std::thread([state] { state->server->listen_after_bind(); });
  // stop() does nothing until the accept loop runs, so wait for it.
  while (!state_->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

StubService::~StubService() {
  {
    // Set under the mutex, so that a handler between its check of the flag and its sleep cannot
    // miss the wake-up.
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->stopping_cv.notify_all();
  // Held handlers have to be awake by now, as the listener thread finishes only after its workers;
  // otherwise the join could last up to the full minute.
  state_->server->stop();
  if (state_->listener.joinable()) state_->listener.join();
}

int StubService::port() const { return state_->port; }

std::string StubService::base_url() const { return "https://app.tovik.localhost:" + std::to_string(state_->port); }

void StubService::script(const std::string& path, StubReply reply) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->replies[path] = std::move(reply);
}

std::vector<RecordedRequest> StubService::requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->requests;
}

}  // namespace tovik::signin::test_support
