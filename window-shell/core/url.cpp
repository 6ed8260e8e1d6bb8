// The basic URL parser of the WHATWG URL Standard (without state overrides,
// which only setters need), and the serialiser.
//
// The parser walks the input byte by byte. Every decision it takes is on an
// ASCII byte, and every non-ASCII character ends up percent-encoded (or, in a
// host, decoded and handed to IDNA), so working on UTF-8 bytes gives the same
// result as working on code points. The parsed record is then serialised once
// into `href_`, and the accessors are offsets into it.
#include "window-shell/url.h"

#include <algorithm>
#include <vector>

#include "base/utf8.h"
#include "window-shell/core/url_host.h"
#include "window-shell/core/url_percent.h"

namespace tovik::shell {

using url_detail::append_encoded;
using url_detail::EncodeSet;

namespace {

constexpr const char* kNoBase = "relative URL without a base";
constexpr const char* kEmptyHost = "empty host";
constexpr const char* kInvalidPort = "invalid port number";

// The components of a URL while it is being parsed.
struct Record {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  std::vector<std::string> path;  // segments, when the path is not opaque
  bool opaque = false;
  std::string opaque_path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

int default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return -1;
}

bool is_special_scheme(std::string_view scheme) { return scheme == "file" || default_port(scheme) != -1; }

bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
char lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

// "C:" or "C|" followed by the end or one of / \ ? #.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) { return s == "." || iequals_ascii(s, "%2e"); }
bool is_double_dot(std::string_view s) {
  return s == ".." || iequals_ascii(s, ".%2e") || iequals_ascii(s, "%2e.") || iequals_ascii(s, "%2e%2e");
}

void shorten_path(Record& url) {
  if (url.scheme == "file" && url.path.size() == 1 && is_normalized_windows_drive_letter(url.path[0])) return;
  if (!url.path.empty()) url.path.pop_back();
}

// The index of the first byte from `from` on that `stop` accepts, or the
// size of `s`.
template <class Stop>
std::size_t find_stop(std::string_view s, std::ptrdiff_t from, Stop stop) {
  std::size_t i = static_cast<std::size_t>(from);
  while (i < s.size() && !stop(s[i])) ++i;
  return i;
}

// Leading and trailing C0 controls and spaces go; tabs and newlines anywhere
// go. Ill-formed UTF-8 is decoded the way a browser decodes it first.
std::string preprocess(std::string_view raw) {
  std::string lossy;
  bool ascii = true;
  for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii && !base::is_valid_utf8(raw)) {
    lossy = base::utf8_lossy(raw);
    raw = lossy;
  }
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t end = find_stop(raw, static_cast<std::ptrdiff_t>(i), [](char b) {
      return b == '\t' || b == '\n' || b == '\r';
    });
    out.append(raw, i, end - i);
    i = end + 1;
  }
  return out;
}

}  // namespace

class UrlParser {
 public:
  static base::Result<Url> parse(std::string_view raw, const Url* base_url) {
    std::optional<Record> base;
    if (base_url) base = record_of(*base_url);
    auto record = run(preprocess(raw), base ? &*base : nullptr);
    if (!record) return base::err(record.error());
    return build(*record);
  }

  static Record record_of(const Url& u);
  static Url build(const Record& r);

 private:
  enum class State {
    kSchemeStart, kScheme, kNoScheme, kSpecialRelativeOrAuthority, kPathOrAuthority, kRelative,
    kRelativeSlash, kSpecialAuthoritySlashes, kSpecialAuthorityIgnoreSlashes, kAuthority, kHost, kPort,
    kFile, kFileSlash, kFileHost, kPathStart, kPath, kOpaquePath, kQuery, kFragment,
  };

  static base::Result<Record> run(const std::string& in, const Record* base);
};

base::Result<Record> UrlParser::run(const std::string& in, const Record* base) {
  constexpr int kEof = -1;
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(in.size());
  const auto at = [&](std::ptrdiff_t i) -> int {
    return i >= 0 && i < n ? static_cast<unsigned char>(in[static_cast<std::size_t>(i)]) : kEof;
  };
  const auto rest_from = [&](std::ptrdiff_t i) -> std::string_view {
    return i < n ? std::string_view(in).substr(static_cast<std::size_t>(i)) : std::string_view();
  };

  Record url;
  State state = State::kSchemeStart;
  std::string buffer;
  bool at_sign_seen = false, inside_brackets = false, password_token_seen = false;
  bool special = false;  // whether url.scheme is special; set with the scheme
  std::uint32_t port_value = 0;
  std::ptrdiff_t p = 0;
  // Query and fragment run to the end of the input or nearly, so they get
  // room for all of it.
  const auto begin_query = [&] {
    url.query.emplace().reserve(in.size() - static_cast<std::size_t>(p));
    state = State::kQuery;
  };
  const auto begin_fragment = [&] {
    url.fragment.emplace().reserve(in.size() - static_cast<std::size_t>(p));
    state = State::kFragment;
  };
  // A "?" begins the query and a "#" the fragment; false for anything else.
  const auto begin_query_or_fragment = [&](int ch) {
    if (ch == '?') {
      begin_query();
    } else if (ch == '#') {
      begin_fragment();
    } else {
      return false;
    }
    return true;
  };
  // Moves to `next` without consuming the current character.
  const auto reprocess_in = [&](State next) {
    state = next;
    --p;
  };
  // The characters from the current one up to `end`, leaving the pointer on
  // the last of them.
  const auto run_until = [&](std::size_t end) {
    const auto from = static_cast<std::size_t>(p);
    const std::string_view run = std::string_view(in).substr(from, end - from);
    p = static_cast<std::ptrdiff_t>(end) - 1;
    return run;
  };
  const auto take_authority = [&] {
    url.username = base->username;
    url.password = base->password;
    url.host = base->host;
    url.port = base->port;
  };
  // Takes the base's path and query. True when the current character starts
  // a path relative to the base's, which then drops the base's query.
  const auto take_path_and_query = [&](int ch) {
    url.path = base->path;
    url.query = base->query;
    if (begin_query_or_fragment(ch) || ch == kEof) return false;
    url.query.reset();
    return true;
  };

  for (;; ++p) {
    const int c = at(p);
    switch (state) {
      case State::kSchemeStart:
        if (is_alpha(c)) {
          buffer += lower(c);
          state = State::kScheme;
        } else {
          reprocess_in(State::kNoScheme);
        }
        break;

      case State::kScheme:
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
          buffer += lower(c);
        } else if (c == ':') {
          url.scheme = std::move(buffer);
          buffer.clear();
          special = is_special_scheme(url.scheme);
          if (url.scheme == "file") {
            state = State::kFile;
          } else if (special && base && base->scheme == url.scheme) {
            state = State::kSpecialRelativeOrAuthority;
          } else if (special) {
            state = State::kSpecialAuthoritySlashes;
          } else if (at(p + 1) == '/') {
            state = State::kPathOrAuthority;
            ++p;
          } else {
            url.opaque = true;
            url.opaque_path.reserve(in.size());
            state = State::kOpaquePath;
          }
        } else {
          // Not a scheme after all: start over without one.
          buffer.clear();
          state = State::kNoScheme;
          p = -1;
        }
        break;

      case State::kNoScheme:
        if (!base || (base->opaque && c != '#')) return base::err(kNoBase);
        if (base->opaque && c == '#') {
          url.scheme = base->scheme;
          special = is_special_scheme(url.scheme);
          url.opaque = true;
          url.opaque_path = base->opaque_path;
          url.query = base->query;
          url.fragment.emplace();
          state = State::kFragment;
        } else if (base->scheme != "file") {
          reprocess_in(State::kRelative);
        } else {
          reprocess_in(State::kFile);
        }
        break;

      case State::kSpecialRelativeOrAuthority:
        if (c == '/' && at(p + 1) == '/') {
          state = State::kSpecialAuthorityIgnoreSlashes;
          ++p;
        } else {
          reprocess_in(State::kRelative);
        }
        break;

      case State::kPathOrAuthority:
        if (c == '/') {
          state = State::kAuthority;
        } else {
          reprocess_in(State::kPath);
        }
        break;

      case State::kRelative:
        url.scheme = base->scheme;
        special = is_special_scheme(url.scheme);
        if (c == '/' || (special && c == '\\')) {
          state = State::kRelativeSlash;
        } else {
          take_authority();
          if (take_path_and_query(c)) {
            shorten_path(url);
            reprocess_in(State::kPath);
          }
        }
        break;

      case State::kRelativeSlash:
        if (special && (c == '/' || c == '\\')) {
          state = State::kSpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::kAuthority;
        } else {
          take_authority();
          reprocess_in(State::kPath);
        }
        break;

      case State::kSpecialAuthoritySlashes:
        state = State::kSpecialAuthorityIgnoreSlashes;
        if (c == '/' && at(p + 1) == '/') {
          ++p;
        } else {
          --p;
        }
        break;

      case State::kSpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          reprocess_in(State::kAuthority);
        }
        break;

      case State::kAuthority:
        if (c == '@') {
          // Everything up to the last "@" is user information; an earlier "@"
          // belongs to it, encoded.
          if (at_sign_seen) buffer.insert(0, "%40");
          at_sign_seen = true;
          for (char b : buffer) {
            if (b == ':' && !password_token_seen) {
              password_token_seen = true;
              continue;
            }
            append_encoded(password_token_seen ? url.password : url.username, static_cast<unsigned char>(b),
                           EncodeSet::kUserinfo);
          }
          buffer.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (at_sign_seen && buffer.empty()) return base::err(kEmptyHost);
          p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
          buffer.clear();
          state = State::kHost;
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::kHost: {
        // A port may not follow an empty host, even where the host may be empty.
        const bool port_follows = c == ':' && !inside_brackets;
        if (port_follows || c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (buffer.empty() && (port_follows || special)) return base::err(kEmptyHost);
          auto host = url_detail::parse_host(buffer, special);
          if (!host) return base::err(host.error());
          url.host = std::move(*host);
          buffer.clear();
          if (port_follows) {
            state = State::kPort;
          } else {
            reprocess_in(State::kPathStart);
          }
        } else {
          if (c == '[') inside_brackets = true;
          if (c == ']') inside_brackets = false;
          buffer += static_cast<char>(c);
        }
        break;
      }

      case State::kPort:
        if (is_digit(c)) {
          // Leading zeros are allowed, so the value decides, not the length.
          port_value = port_value * 10 + static_cast<std::uint32_t>(c - '0');
          if (port_value > 65535) return base::err(kInvalidPort);
          buffer += static_cast<char>(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
          if (!buffer.empty()) {
            if (static_cast<int>(port_value) == default_port(url.scheme)) {
              url.port.reset();
            } else {
              url.port = static_cast<std::uint16_t>(port_value);
            }
            buffer.clear();
          }
          reprocess_in(State::kPathStart);
        } else {
          return base::err(kInvalidPort);
        }
        break;

      case State::kFile:
        url.scheme = "file";
        special = true;
        url.host.emplace();
        if (c == '/' || c == '\\') {
          state = State::kFileSlash;
        } else if (base && base->scheme == "file") {
          url.host = base->host;
          if (take_path_and_query(c)) {
            if (!starts_with_windows_drive_letter(rest_from(p))) {
              shorten_path(url);
            } else {
              url.path.clear();
            }
            reprocess_in(State::kPath);
          }
        } else {
          reprocess_in(State::kPath);
        }
        break;

      case State::kFileSlash:
        if (c == '/' || c == '\\') {
          state = State::kFileHost;
        } else {
          if (base && base->scheme == "file") {
            url.host = base->host;
            if (!starts_with_windows_drive_letter(rest_from(p)) && !base->path.empty() &&
                is_normalized_windows_drive_letter(base->path[0]))
              url.path.push_back(base->path[0]);
          }
          reprocess_in(State::kPath);
        }
        break;

      case State::kFileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p;
          if (is_windows_drive_letter(buffer)) {
            // "file://C:/": a drive letter, not a host. The buffer carries
            // over into the path.
            state = State::kPath;
          } else if (buffer.empty()) {
            url.host.emplace();
            state = State::kPathStart;
          } else {
            auto host = url_detail::parse_host(buffer, true);
            if (!host) return base::err(host.error());
            url.host = *host == "localhost" ? std::string() : std::move(*host);
            buffer.clear();
            state = State::kPathStart;
          }
        } else {
          buffer += static_cast<char>(c);
        }
        break;

      case State::kPathStart:
        if (special) {
          state = State::kPath;
          if (c != '/' && c != '\\') --p;
        } else if (!begin_query_or_fragment(c) && c != kEof) {
          state = State::kPath;
          if (c != '/') --p;
        }
        break;

      case State::kPath: {
        const bool slash = c == '/' || (special && c == '\\');
        if (c == kEof || slash || c == '?' || c == '#') {
          if (is_double_dot(buffer)) {
            shorten_path(url);
            if (!slash) url.path.emplace_back();
          } else if (is_single_dot(buffer)) {
            if (!slash) url.path.emplace_back();
          } else {
            if (url.scheme == "file" && url.path.empty() && is_windows_drive_letter(buffer)) buffer[1] = ':';
            url.path.push_back(std::move(buffer));
          }
          buffer.clear();
          begin_query_or_fragment(c);
        } else {
          // The rest of the segment at once.
          const std::size_t end = find_stop(in, p, [special](char b) {
            return b == '/' || b == '?' || b == '#' || (special && b == '\\');
          });
          append_encoded(buffer, run_until(end), EncodeSet::kPath);
        }
        break;
      }

      // Like the path, the last three states take a whole run of characters
      // at once: nothing in a run changes the state.
      case State::kOpaquePath:
        if (c == '?' || c == '#') {
          // Spaces right before the query or fragment are not part of the
          // path ("sc:x  ?q" has the path "x").
          while (!url.opaque_path.empty() && url.opaque_path.back() == ' ') url.opaque_path.pop_back();
        }
        if (!begin_query_or_fragment(c) && c != kEof) {
          const std::size_t end = find_stop(in, p, [](char b) { return b == '?' || b == '#'; });
          append_encoded(url.opaque_path, run_until(end), EncodeSet::kC0Control);
        }
        break;

      case State::kQuery:
        if (c == '#') {
          begin_fragment();
        } else if (c != kEof) {
          const std::size_t end = find_stop(in, p, [](char b) { return b == '#'; });
          append_encoded(*url.query, run_until(end), special ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
        }
        break;

      case State::kFragment:
        if (c != kEof) append_encoded(*url.fragment, run_until(in.size()), EncodeSet::kFragment);
        break;
    }
    if (p >= n) break;
  }
  return url;
}

Record UrlParser::record_of(const Url& u) {
  Record r;
  r.scheme = std::string(u.scheme());
  r.username = std::string(u.username());
  r.password = std::string(u.password());
  if (auto host = u.host()) r.host = std::string(*host);
  r.port = u.port_;
  const std::string_view path = u.path();
  if (u.opaque_path_) {
    r.opaque = true;
    r.opaque_path = std::string(path);
  } else if (!path.empty()) {
    // A serialised path is "/" followed by the segments joined by "/".
    std::size_t start = 1;
    for (;;) {
      const std::size_t slash = path.find('/', start);
      r.path.emplace_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
  }
  if (auto q = u.query()) r.query = std::string(*q);
  if (auto f = u.fragment()) r.fragment = std::string(*f);
  return r;
}

Url UrlParser::build(const Record& r) {
  Url u;
  std::string& h = u.href_;
  const auto here = [&h] { return static_cast<std::uint32_t>(h.size()); };
  std::size_t size = r.scheme.size() + r.username.size() + r.password.size() + r.opaque_path.size() + 16;
  size += r.host ? r.host->size() : 0;
  for (const std::string& segment : r.path) size += segment.size() + 1;
  size += r.query ? r.query->size() : 0;
  size += r.fragment ? r.fragment->size() : 0;
  h.reserve(size);
  h += r.scheme;
  u.scheme_end_ = here();
  h += ':';
  if (r.host) {
    h += "//";
    u.username_begin_ = here();
    h += r.username;
    u.username_end_ = here();
    if (!r.password.empty()) h += ':';
    u.password_begin_ = here();
    h += r.password;
    u.password_end_ = here();
    if (!r.username.empty() || !r.password.empty()) h += '@';
    u.host_begin_ = here();
    h += *r.host;
    u.host_end_ = here();
    u.has_host_ = true;
    if (r.port) {
      h += ':';
      h += std::to_string(*r.port);
    }
    u.port_ = r.port;
  } else {
    u.username_begin_ = u.username_end_ = u.password_begin_ = u.password_end_ = here();
    u.host_begin_ = u.host_end_ = here();
    // Without a host, a path starting with "//" would read back as one; "/."
    // keeps it a path.
    if (!r.opaque && r.path.size() > 1 && r.path[0].empty()) h += "/.";
  }
  u.path_begin_ = here();
  if (r.opaque) {
    h += r.opaque_path;
    u.opaque_path_ = true;
  } else {
    for (const std::string& segment : r.path) {
      h += '/';
      h += segment;
    }
  }
  u.path_end_ = here();
  if (r.query) {
    h += '?';
    u.query_begin_ = here();
    h += *r.query;
  }
  if (r.fragment) {
    h += '#';
    u.fragment_begin_ = here();
    h += *r.fragment;
  }
  return u;
}

base::Result<Url> Url::parse(std::string_view input, const Url* base) { return UrlParser::parse(input, base); }

std::string_view Url::scheme() const { return std::string_view(href_).substr(0, scheme_end_); }

std::string_view Url::username() const {
  return std::string_view(href_).substr(username_begin_, username_end_ - username_begin_);
}

std::string_view Url::password() const {
  return std::string_view(href_).substr(password_begin_, password_end_ - password_begin_);
}

std::optional<std::string_view> Url::host() const {
  if (!has_host_) return std::nullopt;
  return std::string_view(href_).substr(host_begin_, host_end_ - host_begin_);
}

std::optional<std::uint16_t> Url::port() const { return port_; }

std::string_view Url::path() const { return std::string_view(href_).substr(path_begin_, path_end_ - path_begin_); }

std::optional<std::string_view> Url::query() const {
  if (!query_begin_) return std::nullopt;
  const std::size_t end = fragment_begin_ ? *fragment_begin_ - 1 : href_.size();
  return std::string_view(href_).substr(*query_begin_, end - *query_begin_);
}

std::optional<std::string_view> Url::fragment() const {
  if (!fragment_begin_) return std::nullopt;
  return std::string_view(href_).substr(*fragment_begin_);
}

std::string Url::origin() const {
  const std::string_view s = scheme();
  if (s == "blob") {
    // A blob URL's origin is that of the http(s) URL inside it.
    auto inner = parse(path());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return inner->origin();
    return "null";
  }
  if (s == "file" || default_port(s) == -1) return "null";
  std::string out(s);
  out += "://";
  out += *host();
  if (port_) {
    out += ':';
    out += std::to_string(*port_);
  }
  return out;
}

}  // namespace tovik::shell
