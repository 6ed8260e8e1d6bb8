#include "src/sornik/package_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/env.h"
#include "base/fd_io.h"
#include "base/os_error.h"
#include "base/process.h"
#include "base/unique_fd.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tovik::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

base::Err<std::string> os_failure(int errnum) { return base::err(base::os_error_text(errnum)); }

int errno_or_io() { return errno != 0 ? errno : EIO; }

// The whole of `from` into `to`, created or truncated, with the permission
// bits of `from`; 0 or the errno of the step that failed.
int copy_with_bits(const fs::path& from, const fs::path& to) {
  base::UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  struct stat source {};
  if (::fstat(in.get(), &source) != 0) return errno;
  const mode_t bits = source.st_mode & 07777;
  base::UniqueFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, bits));
  if (out.get() < 0) return errno;
  // open() leaves an existing file's bits (and the umask trims a new one's);
  // the copy takes the source's in every case.
  if (::fchmod(out.get(), bits) != 0) return errno;
  static constexpr std::size_t kBuffer = 1 << 16;
  std::string buffer(kBuffer, '\0');
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    errno = 0;
    if (!base::write_all(out.get(), std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return errno_or_io();
  }
  // A late write error shows when the file is closed.
  return ::close(out.release()) == 0 ? 0 : errno;
}

void remove_quietly(const fs::path& file) {
  std::error_code ignored;
  fs::remove(file, ignored);
}

}  // namespace

PackageKind package_kind_of(const fs::path& file, std::string_view kind) {
  const std::string lowered = base::ascii_lowercase(base::utf8_lossy(file.native()));
  if (lowered.ends_with(".appimage")) return PackageKind::AppImage;
  if (base::ascii_lowercase(kind) == "appimage") return PackageKind::AppImage;
  if (lowered.ends_with(".deb")) return PackageKind::Debian;
  return PackageKind::Unknown;
}

base::Result<json> install_appimage(const fs::path& file, const std::optional<std::string>& home) {
  if (!home) return base::err("no home");
  // An empty HOME gives "Applications" under the working directory.
  const fs::path dir = fs::path(*home) / "Applications";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return os_failure(ec.value());
  const fs::path name = file.filename();
  if (name.empty() || name == "." || name == "..") return base::err("bad name");
  const fs::path target = dir / name;
  if (const int e = copy_with_bits(file, target); e != 0) return os_failure(e);
  remove_quietly(file);
  struct stat copied {};
  if (::stat(target.c_str(), &copied) != 0) return os_failure(errno);
  if (::chmod(target.c_str(), 0755) != 0) return os_failure(errno);
  return json{{"exit", 0}, {"path", base::utf8_lossy(target.native())}};
}

base::Result<json> install_debian(const fs::path& file) {
  // polkit asks for the password through the desktop's agent; the wait lasts
  // as long as that prompt and APT.
  auto ended = base::run_and_wait({.program = "pkexec", .args = {"apt-get", "install", "-y", file.native()}});
  if (!ended) return base::err(ended.error());
  remove_quietly(file);
  // Any exit code is an answer: the page judges it.
  return json{{"exit", ended->exited ? ended->code : -1}};
}

base::Result<json> install_package(const fs::path& file, std::string_view kind,
                                   const std::optional<std::string>& home) {
  switch (package_kind_of(file, kind)) {
    case PackageKind::AppImage: return install_appimage(file, home);
    case PackageKind::Debian: return install_debian(file);
    case PackageKind::Unknown: break;
  }
  return base::err("unknown package kind");
}

base::Result<json> sornik_install_blocking(const fs::path& file, std::string_view kind) {
  return install_package(file, kind, base::env_text("HOME"));
}

}  // namespace tovik::app
