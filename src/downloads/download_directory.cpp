/*
 * Finds, creates and opens the download directory, and opens files within it. Both ways in,
 * creating the directory and opening a file by its path, go through open_download_directory, so a
 * refusal gets the same wording in each.
 */
#include "src/downloads/download_directory.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "base/env.h"
#include "base/os_error.h"

namespace tovik::app {
namespace {

base::Result<base::UniqueFd> open_download_directory(const std::filesystem::path& dir) {
  auto opened = base::open_own_directory(dir);
  if (!opened) return base::err(download_directory_refusal(opened.error()));
  return std::move(opened).value();
}

}  // namespace

std::filesystem::path download_directory(std::string_view name) {
  // Used as it is, even when empty.
  std::filesystem::path temporary = base::env_bytes("TMPDIR").value_or("/tmp");
  // With an empty TMPDIR the result is the bare name, a path relative to the working directory.
  return temporary / name;
}

std::string download_directory_refusal(const base::OwnDirectoryRefusal& refusal) {
  using Kind = base::OwnDirectoryRefusal::Kind;
  switch (refusal.kind) {
    case Kind::NotOwnDirectory:
      return "the download directory is not a directory of its own";
    case Kind::OtherOwner:
      return "the download directory belongs to another user";
    // Only this kind carries a system error number, which the line after the switch turns into
    // text.
    case Kind::Os:
      break;
  }
  return base::os_error_text(refusal.errnum);
}

base::Result<base::UniqueFd> create_download_directory(const std::filesystem::path& dir) {
  std::error_code ec;
  // An existing directory is no error here, so the open that follows still has to judge whose it
  // is.
  std::filesystem::create_directories(dir, ec);
  if (ec) return base::err(base::os_error_text(ec.value()));
  return open_download_directory(dir);
}

base::Result<base::UniqueFd> open_download_file_in(const base::UniqueFd& dir, const std::filesystem::path& name,
                                                   int flags) {
  // The name is looked up from the open directory, so replacing the directory's path in the
  // meantime has no effect. O_NOFOLLOW makes the open fail when the name is a link. The mode
  // matters only when flags create a file, and the umask is taken off it.
  base::UniqueFd file(::openat(dir.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file.valid()) return base::err(base::os_error_text(errno));
  return file;
}

base::Result<base::UniqueFd> open_download_file(const std::filesystem::path& path, int flags) {
  // The path is split so that its directory passes the ownership check before the file name is
  // looked up in it.
  auto dir = open_download_directory(path.parent_path());
  if (!dir) return base::err(dir.error());
  return open_download_file_in(*dir, path.filename(), flags);
}

}  // namespace tovik::app
