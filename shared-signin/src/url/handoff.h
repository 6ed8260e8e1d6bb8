// The service's hand-off address that turns a one-time ticket into the panel's
// own session, and the reduction of the start address to a same-site path.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::signin {

// service_base_url() + "/api/sso/session?ticket=" + percent_encode(ticket) +
// "&next=" + percent_encode(next_path).
std::string handoff_url(std::string_view ticket, std::string_view next_path);

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%XX" (upper-case hex).
std::string percent_encode(std::string_view text);

// The path, query and fragment of an address (or path), beginning with exactly
// one "/", so it can never name another host: "https://h/a?b" -> "/a?b",
// "https://h" -> "/", "////x/y" -> "/x/y".
std::string sanitize_next(std::string_view address);

}  // namespace tovik::signin
