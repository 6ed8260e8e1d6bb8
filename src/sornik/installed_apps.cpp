/*
 * Lists AppImages by reading file names alone: scan_installed walks the directory and passes each
 * matching name to installed_app, which derives the name and version shown from it. No file is
 * opened, and failures show up as a shorter or empty list, not as an error.
 */
#include "src/sornik/installed_apps.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

#include "base/env.h"
#include "base/text.h"
#include "base/utf8.h"

namespace tovik::app {
namespace {

constexpr std::string_view kAppImageSuffix = ".AppImage";

bool is_version_byte(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// unique_ptr calls this only for a non-null pointer, so a failed opendir is never passed to
// closedir.
struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

std::string installed_name(std::string_view file_name) {
  while (file_name.ends_with(kAppImageSuffix)) file_name.remove_suffix(kAppImageSuffix.size());
  return base::utf8_lossy(file_name);
}

std::string installed_version(std::string_view file_name) {
  std::size_t at = 0;
  // `at` may equal the size, which gives an empty piece, or pass it by one after the last piece,
  // which ends the loop.
  while (at <= file_name.size()) {
    std::size_t end = at;
    while (end < file_name.size() && is_version_byte(file_name[end])) ++end;
    std::string_view piece = file_name.substr(at, end - at);
    // In "Tool-2-3.1..AppImage" the piece "2" is passed over for want of a dot, then "3.1.." is
    // cut to "3.1". The leading digit required here keeps the trimming from emptying the piece.
    if (!piece.empty() && piece.front() != '.' && piece.find('.') != std::string_view::npos) {
      while (!piece.empty() && piece.back() == '.') piece.remove_suffix(1);
      return std::string(piece);
    }
    at = end + 1;
  }
  return {};
}

// Texts are made valid UTF-8 because the JSON library throws on invalid bytes when dumping; the
// version holds only digits and dots and needs no such step.
nlohmann::json installed_app(std::string_view dir, std::string_view file_name) {
  std::string location(dir);
  if (!location.empty() && location.back() != '/') location.push_back('/');
  location.append(file_name);
  // A generic map: the keys come out in ascending order.
  return nlohmann::json{{"key", base::utf8_lossy(file_name)},
                        {"location", base::utf8_lossy(location)},
                        {"name", installed_name(file_name)},
                        {"version", installed_version(file_name)}};
}

nlohmann::json scan_installed(const std::optional<std::string>& home) {
  nlohmann::json apps = nlohmann::json::array();
  if (!home) return apps;
  std::string dir = *home;
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  dir.append("Applications");
  std::unique_ptr<DIR, DirCloser> stream(::opendir(dir.c_str()));
  if (!stream) return apps;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream.get());
    if (entry == nullptr) break;  // the end, or a read error: what was read stands
    // This view points into the directory entry and holds only until the next readdir, so
    // installed_app has to build its own strings from it.
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    // The entry's type is not looked at: what counts is the name.
    if (!base::ascii_lowercase(name).ends_with(".appimage")) continue;
    apps.push_back(installed_app(dir, name));
  }
  return apps;
}

nlohmann::json sornik_scan_installed() { return scan_installed(base::env_text("HOME")); }

}  // namespace tovik::app
