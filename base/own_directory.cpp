/*
 * Opens the directory first and checks its owner through the descriptor, so the directory checked
 * is the one returned even if the name is replaced in between.
 */
#include "base/own_directory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace tovik::base {

Result<UniqueFd, OwnDirectoryRefusal> open_own_directory(const std::filesystem::path& dir) {
  using Kind = OwnDirectoryRefusal::Kind;
  // A trailing "/" would make the system follow a final symbolic link.
  std::string name = dir.native();
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  // Only an empty path gets here empty; the loop above keeps the last "/" of "///".
  if (name.empty()) name = ".";
  UniqueFd fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.valid()) {
    // O_NOFOLLOW and O_DIRECTORY make a final link or a plain file fail with these codes.
    if (errno == ELOOP || errno == ENOTDIR) return Err{OwnDirectoryRefusal{Kind::NotOwnDirectory}};
    return Err{OwnDirectoryRefusal{Kind::Os, errno}};
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return Err{OwnDirectoryRefusal{Kind::Os, errno}};
  if (st.st_uid != ::geteuid()) return Err{OwnDirectoryRefusal{Kind::OtherOwner}};
  return fd;
}

}  // namespace tovik::base
