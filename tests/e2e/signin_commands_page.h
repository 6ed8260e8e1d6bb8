// Driving the sign-in commands probe page (pages/signin-commands.html) from an
// end-to-end test: the page runs the plans the test scripts at the stand-in
// and reports their results, and reports each of its loads. Also reading what
// the commands leave behind: the shared record and the signed-out marker.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/page_calls.h"

namespace tovik::e2e::signin_page {

using nlohmann::json;
using namespace std::chrono_literals;

// One step of a plan: a call (page_calls.h), several calls made at the same
// moment, or a navigation. A step's result is a call's result.
inline json together(std::vector<json> calls) { return json{{"together", std::move(calls)}}; }
inline json go(std::string address) { return json{{"go", std::move(address)}}; }

class Page {
 public:
  Page(fake::FakeService& service, std::string mark) : service_(service), mark_(std::move(mark)) {}

  const std::string& mark() const { return mark_; }
  // The page's address on `origin` ("https://host").
  std::string url(std::string_view origin = {}) const {
    const std::string base = origin.empty() ? service_base() : std::string(origin);
    return base + "/app/signin-commands?m=" + mark_;
  }

  // The page's load reports, once there are `count` of them (or the ones
  // there are after `timeout`).
  std::vector<fake::Report> loads(std::size_t count, std::chrono::milliseconds timeout = 30s) const {
    return service_.wait_for_reports([this](const fake::Report& r) { return is_mine(r, "load"); }, count, timeout);
  }

  // Has the page run `steps` and gives their results, or null when no result
  // came within `timeout`.
  json run(const json& steps, std::chrono::milliseconds timeout = 60s) {
    const int id = ++plans_;
    service_.script("/signin-plan", fake::Reply::json(200, {{"id", id}, {"steps", steps}}),
                    fake::param_is("m", mark_), 1);
    auto reports = service_.wait_for_reports(
        [&](const fake::Report& r) { return is_mine(r, "results") && r.body.value("plan", 0) == id; }, 1, timeout);
    return reports.empty() ? json() : reports.front().body.value("results", json());
  }

 private:
  bool is_mine(const fake::Report& r, std::string_view event) const {
    return r.body.is_object() && r.body.value("page", "") == "signin-commands" && r.body.value("mark", "") == mark_ &&
           r.body.value("event", "") == event;
  }

  fake::FakeService& service_;
  std::string mark_;
  int plans_ = 0;
};

// A test with a program in a session of its own, on a probe page of its own.
class PageTest : public E2eTest {
 protected:
  // Starts it, the page's mark made from `name`; true once the page has
  // loaded.
  bool start_on_page(std::string_view name) {
    session_ = new_session(name);
    if (session_ == nullptr) return false;
    page_.emplace(service(), unique_text(name));
    program_ = start(*session_, {.args = {page_->url()}});
    return program_ != nullptr && page_->loads(1).size() == 1;
  }

  Session* session_ = nullptr;
  std::optional<Page> page_;
  ChildProcess* program_ = nullptr;
};

// The signed-out marker of the session, or nothing when there is none.
inline std::optional<std::int64_t> marker(const Session& session) {
  std::ifstream in(session.signin_dir() / "signed-out-at");
  std::int64_t value = 0;
  if (!(in >> value)) return std::nullopt;
  return value;
}

// The stored shared record parsed, or null when there is no item.
inline json stored_json(const Session& session) {
  auto text = session.stored_record();
  return text ? json::parse(*text, nullptr, false) : json();
}

// A valid record text for `user_id` and `refresh_token`.
inline std::string record_text(std::string_view user_id, std::string_view refresh_token) {
  return json{{"v", 1}, {"user_id", user_id}, {"refresh_token", refresh_token}, {"updated_at", 1}}.dump();
}

// A client-session reply of the stand-in.
inline fake::Reply session_reply(std::string_view user_id, std::string_view token, std::string_view refresh_token) {
  return fake::Reply::json(200, {{"user", {{"id", user_id}}}, {"token", token}, {"refreshToken", refresh_token}});
}

// The sign-in log lines a program wrote so far, prefix included.
inline std::vector<std::string> signin_lines(const ChildProcess& program) {
  return program.stderr_matching(std::regex("^\\[tovik-signin\\] "));
}

}  // namespace tovik::e2e::signin_page
