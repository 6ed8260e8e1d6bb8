#include "src/main/update/update_install.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "base/utf8.h"
#include "src/downloads/download_directory.h"
#include "src/downloads/download_steps.h"
#include "src/main/update/installer_command.h"

namespace tovik::app {
namespace {

// The file must be a regular file (never a link followed) holding exactly the
// bytes received, and those must be all that was announced. Gives the opened
// download directory, for the permission change beside it.
base::Result<base::UniqueFd> complete_download(const PendingDownload& download) {
  auto dir = base::open_own_directory(download.path.parent_path());
  if (!dir) {
    // A refused directory is said as such; one the system cannot open (gone,
    // unreadable) holds no readable file.
    if (dir.error().kind == base::OwnDirectoryRefusal::Kind::Os) return base::err("incomplete download");
    return base::err(download_directory_refusal(dir.error()));
  }
  struct stat st {};
  if (::fstatat(dir->get(), download.path.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode) || st.st_size == 0 || static_cast<std::uint64_t>(st.st_size) != download.received) {
    return base::err("incomplete download");
  }
  if (download.total != 0 && download.total != download.received) return base::err("size mismatch");
  return std::move(dir).value();
}

}  // namespace

base::Result<nlohmann::json> launch_update_installer(DownloadSlot& slot, const std::function<void()>& arrange_exit) {
  auto download = current_download(slot);
  if (!download) return base::err(download.error());
  auto dir = complete_download(*download);
  if (!dir) return base::err(dir.error());

  InstallerLaunch launch = installer_launch(download->path);
  if (launch.make_executable) {
    // A failure is ignored: starting it then reports what is wrong.
    (void)::fchmodat(dir->get(), download->path.filename().c_str(), 0755, 0);
  }
  auto started = base::spawn_detached(launch.command);
  if (!started) return base::err("Failed to start installer: " + started.error());
  arrange_exit();
  return nlohmann::json(base::utf8_lossy(download->path.native()));
}

}  // namespace tovik::app
