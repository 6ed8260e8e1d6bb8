#include "shared-signin/src/signed_out_marker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <string>

#include "base/fd_io.h"
#include "base/text.h"
#include "base/unique_fd.h"
#include "base/utf8.h"
#include "shared-signin/src/checked_dir.h"

namespace tovik::signin {

namespace {

constexpr const char* kMarkerName = "signed-out-at";
// A marker is a decimal of at most 20 characters and a line end; a little
// room for white space around it, and anything longer is no marker.
constexpr std::size_t kMaxMarkerBytes = 64;
}  // namespace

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
  // The marker may be anything another program left there: only a small
  // regular file in a directory of ours is read, and nothing blocks, follows
  // a link or throws on the way.
  const auto checked = CheckedDir::open(dir);
  if (!checked) return 0;
  struct stat st {};
  if (::fstatat(checked->fd(), kMarkerName, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return 0;
  const base::UniqueFd fd(
      ::openat(checked->fd(), kMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // One byte more than a marker may hold tells a longer file.
  char buffer[kMaxMarkerBytes + 1];
  std::size_t length = 0;
  while (length < sizeof buffer) {
    const ssize_t n = ::read(fd.get(), buffer + length, sizeof buffer - length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 0;
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  if (length > kMaxMarkerBytes) return 0;
  return parse_signed_out_at(std::string_view(buffer, length));
}

std::int64_t next_signed_out_at(std::int64_t now, std::int64_t previous) {
  // At the largest value the marker cannot grow; keeping it there (rather
  // than wrapping to a negative value) at least never makes it go backwards.
  if (previous == std::numeric_limits<std::int64_t>::max()) return previous;
  return previous + 1 > now ? previous + 1 : now;
}

void write_signed_out_at(const std::filesystem::path& dir, std::int64_t value) {
  const auto checked = CheckedDir::open(dir);
  if (!checked) return;
  const int dir_fd = checked->fd();
  // Anything but a regular file (a link, a fifo, a directory) is no marker:
  // a fresh file takes its place rather than being written through or into.
  struct stat st {};
  if (::fstatat(dir_fd, kMarkerName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) &&
      ::unlinkat(dir_fd, kMarkerName, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0) {
    return;
  }
  const base::UniqueFd fd(
      ::openat(dir_fd, kMarkerName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (::ftruncate(fd.get(), 0) != 0) return;
  (void)base::write_all(fd.get(), std::to_string(value) + "\n");
}

}  // namespace tovik::signin
