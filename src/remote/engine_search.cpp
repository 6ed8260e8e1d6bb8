#include "src/remote/engine_search.h"

#include <sys/stat.h>

#include <filesystem>

#include "src/common/own_executable.h"

namespace tovik::app {
namespace {

constexpr const char* kEngineName = "razodudeverodevoze";

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::optional<std::string> parent_directory(const std::string& path) {
  const std::filesystem::path p(path);
  if (!p.has_relative_path()) return std::nullopt;  // empty, or the root alone
  const std::filesystem::path parent = p.parent_path();
  if (parent.empty()) return std::nullopt;
  return parent.string();
}

EnginePlaces builtin_engine_places() {
  EnginePlaces places{.opt_engine = std::string("/opt/tovik-remote-desktop/") + kEngineName,
                      .system_engine = std::string("/usr/bin/") + kEngineName};
  if (auto executable = own_executable_path()) places.executable_dir = parent_directory(*executable);
  return places;
}

std::vector<std::string> engine_candidates(const EnginePlaces& places) {
  std::vector<std::string> out;
  if (places.executable_dir)
    out.push_back((std::filesystem::path(*places.executable_dir) / "engine" / kEngineName).string());
  out.push_back(places.opt_engine);
  out.push_back(places.system_engine);
  return out;
}

std::optional<std::string> find_rd_engine(const EnginePlaces& places) {
  for (const std::string& candidate : engine_candidates(places))
    if (is_regular_file(candidate)) return candidate;
  return std::nullopt;
}

std::optional<std::string> find_rd_engine() { return find_rd_engine(builtin_engine_places()); }

}  // namespace tovik::app
