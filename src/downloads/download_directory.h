// Where downloads are written: a directory of each kind under the temporary
// directory (TMPDIR, or "/tmp" when it is unset), which other local users can
// write to. Only a real directory of our own is used, and files in it are
// opened without following a symbolic link, so that nobody can plant a link
// or a directory of theirs under our names and redirect our writes or have
// us start a file of theirs. Any thread.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/own_directory.h"
#include "base/result.h"
#include "base/unique_fd.h"

namespace tovik::app {

inline constexpr std::string_view kUpdateDirectoryName = "tovik-update";
inline constexpr std::string_view kSornikDirectoryName = "tovik-sornik";

// The temporary directory joined with `name`.
std::filesystem::path download_directory(std::string_view name);

// Creates `dir` with any missing parents (0777 less the file-creation mask;
// an existing one is fine) and opens it. Fails with the system's text, or
// with "the download directory is not a directory of its own" (a symbolic
// link) or "the download directory belongs to another user".
base::Result<base::UniqueFd> create_download_directory(const std::filesystem::path& dir);

// Opens the file `path` in its download directory with `flags` (0666 less the
// mask when it creates it), refusing the directory as above and a symbolic
// link in place of the file. Failures are the system's text or the refusals.
base::Result<base::UniqueFd> open_download_file(const std::filesystem::path& path, int flags);
// As open_download_file, for the file `name` in `dir`, a download directory
// opened (and checked) already.
base::Result<base::UniqueFd> open_download_file_in(const base::UniqueFd& dir, const std::filesystem::path& name,
                                                   int flags);

// The text of a refused directory (or the system's text when it could not be
// opened at all).
std::string download_directory_refusal(const base::OwnDirectoryRefusal& refusal);

}  // namespace tovik::app
