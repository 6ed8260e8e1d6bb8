#include "shared-signin/src/signed_out_marker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <string>

#include "base/fd_io.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tovik::signin {

namespace {
constexpr const char* kMarkerName = "signed-out-at";
}

std::int64_t parse_signed_out_at(std::string_view content) {
  if (!base::is_valid_utf8(content)) return 0;
  std::string_view text = base::trim_white_space(content);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return 0;  // "+", "+-5"
  }
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

std::int64_t read_signed_out_at(const std::filesystem::path& dir) {
  // Plain system calls: the marker may be anything another program left there
  // (a directory, say), and none of it may throw.
  const int fd = ::open((dir / kMarkerName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string content;
  char buffer[256];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return 0;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return parse_signed_out_at(content);
}

std::int64_t next_signed_out_at(std::int64_t now, std::int64_t previous) {
  // At the largest value the marker cannot grow; keeping it there (rather
  // than wrapping to a negative value) at least never makes it go backwards.
  if (previous == std::numeric_limits<std::int64_t>::max()) return previous;
  return previous + 1 > now ? previous + 1 : now;
}

void write_signed_out_at(const std::filesystem::path& dir, std::int64_t value) {
  const std::string text = std::to_string(value) + "\n";
  const int fd = ::open((dir / kMarkerName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  (void)base::write_all(fd, text);
  ::close(fd);
}

}  // namespace tovik::signin
