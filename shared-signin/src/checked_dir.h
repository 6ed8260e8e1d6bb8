// The sign-in directory opened for the device lock and the signed-out marker:
// a directory that belongs to this user, reached directly or through a
// symbolic link that belongs to this user too (one the user chose, say with
// TOVIK_SIGNIN_DIR). Where the directory sits in a shared temporary
// directory, another user can make its name first, as a directory or a link
// of theirs; that is refused, so nobody else can plant, watch or block the
// lock and the marker. Any thread; blocking.
#pragma once

#include <filesystem>
#include <utility>

#include "base/result.h"
#include "base/unique_fd.h"

namespace tovik::signin {

class CheckedDir {
 public:
  // Opens `dir` without creating anything. An error text when it is missing,
  // is no directory, or is not ours (nor reached through a link of ours).
  static base::Result<CheckedDir> open(const std::filesystem::path& dir);

  // The open directory, for the *at() calls on the files in it.
  int fd() const { return fd_.get(); }

 private:
  explicit CheckedDir(base::UniqueFd fd) : fd_(std::move(fd)) {}
  base::UniqueFd fd_;
};

}  // namespace tovik::signin
