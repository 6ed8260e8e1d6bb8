// Opening a directory that must be this user's own, where it sits in a place
// other local users can write to (a temporary directory): a symbolic link or a
// directory of another user planted under our name would redirect our files.
// Any thread.
#pragma once

#include <filesystem>

#include "base/result.h"
#include "base/unique_fd.h"

namespace tovik::base {

struct OwnDirectoryRefusal {
  enum class Kind {
    NotOwnDirectory,  // a symbolic link, or not a directory at all
    OtherOwner,       // a directory that belongs to another user
    Os,               // the system refused to open it: `errnum`
  };
  Kind kind;
  int errnum = 0;
};

// The directory, opened without following a final symbolic link, when it is a
// real directory owned by the effective user.
Result<UniqueFd, OwnDirectoryRefusal> open_own_directory(const std::filesystem::path& dir);

}  // namespace tovik::base
