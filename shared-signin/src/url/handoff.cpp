/*
 * Reduces a start address to a local path and builds the ticket hand-off URL, escaping both query
 * values. handoff_url() only escapes next_path; the reduction is left to sanitize_next().
 */
#include "shared-signin/src/url/handoff.h"

#include "base/text.h"
#include "shared-signin/src/service_base.h"

namespace tovik::signin {

std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, because a negative char would shift to a negative index into kHex; byte 0xC3
    // becomes "%C3".
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string sanitize_next(std::string_view address) {
  std::string_view rest = base::trim_white_space(address);
  if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
    rest.remove_prefix(scheme_end + 3);  // what is left begins with the host
  }
  // Whatever precedes the first of these is dropped as the host, so "h/a" gives "/a" and a bare
  // "a" gives "/".
  const auto path_start = rest.find_first_of("/?#");
  if (path_start == std::string_view::npos) return "/";
  std::string next(rest.substr(path_start));
  if (next.front() != '/') next.insert(next.begin(), '/');
  // "//host" would name another site; keep exactly one leading slash.
  std::size_t slashes = 0;
  while (slashes + 1 < next.size() && next[slashes + 1] == '/') ++slashes;
  // For "////x/y" the count stops at 3, leaving "/x/y".
  return next.substr(slashes);
}

std::string handoff_url(std::string_view ticket, std::string_view next_path) {
  return service_base_url() + "/api/sso/session?ticket=" + percent_encode(ticket) +
         "&next=" + percent_encode(next_path);
}

}  // namespace tovik::signin
