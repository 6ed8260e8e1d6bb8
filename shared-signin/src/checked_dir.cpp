#include "shared-signin/src/checked_dir.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "base/os_error.h"
#include "base/unique_fd.h"

namespace tovik::signin {

namespace {

using base::Err;

base::Result<int> os_failure() { return Err{base::os_error_text(errno)}; }

// The folder that holds `name` (which has no trailing "/").
std::string parent_of(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// `name` is no plain directory: follow it only when it is a symbolic link of
// ours. The link is read from the very inode whose owner was checked, so it
// cannot be swapped in between.
base::Result<int> open_through_own_link(const std::string& name) {
  const base::UniqueFd link(::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (link.get() < 0) return os_failure();
  struct stat st {};
  if (::fstat(link.get(), &st) != 0) return os_failure();
  if (!S_ISLNK(st.st_mode)) return Err{std::string("the sign-in directory is not a directory")};
  if (st.st_uid != ::geteuid()) return Err{std::string("the sign-in directory is a link of another user")};
  char target[PATH_MAX];
  const ssize_t length = ::readlinkat(link.get(), "", target, sizeof target);
  if (length < 0) return os_failure();
  if (static_cast<std::size_t>(length) >= sizeof target) return Err{base::os_error_text(ENAMETOOLONG)};
  target[length] = '\0';
  // A relative target counts from the link's own folder.
  const base::UniqueFd parent(::open(parent_of(name).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) return os_failure();
  const int fd = ::openat(parent.get(), target, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return os_failure();
  return fd;
}

}  // namespace

base::Result<CheckedDir> CheckedDir::open(const std::filesystem::path& dir) {
  // A trailing "/" would make the system follow a final symbolic link.
  std::string name = dir.native();
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  int opened = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (opened < 0) {
    if (errno != ELOOP && errno != ENOTDIR) return Err{base::os_error_text(errno)};
    auto linked = open_through_own_link(name);
    if (!linked) return Err{linked.error()};
    opened = *linked;
  }
  base::UniqueFd fd(opened);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Err{base::os_error_text(errno)};
  if (st.st_uid != ::geteuid()) return Err{std::string("the sign-in directory belongs to another user")};
  return CheckedDir(std::move(fd));
}

}  // namespace tovik::signin
