/*
 * Starts a program detached after three steps in order: strip quotes, require the family word in
 * the path, and see that the path exists. The first failure is returned as text and nothing is
 * started.
 */
#include "src/sornik/launch.h"

#include <glib.h>
#include <sys/stat.h>

#include <memory>

#include "base/process.h"
#include "base/utf8.h"

namespace tovik::app {
namespace {

constexpr std::string_view kFamilyWord = "tovik";
constexpr std::string_view kFamilyWordPersian = "\u062A\u0648\u06CC\u06A9";  // تویک

// g_utf8_strdown expects valid UTF-8, hence the lossy conversion first; its result is newly
// allocated and must be released with g_free.
std::string full_lowercase(std::string_view text) {
  const std::string valid = base::utf8_lossy(text);
  std::unique_ptr<gchar, decltype(&g_free)> lowered(g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size())),
                                                     g_free);
  return lowered ? std::string(lowered.get()) : std::string();
}

}  // namespace

// The result is a view into the caller's text, so it must not outlive it; a text of quotes alone
// becomes empty.
std::string_view without_outer_quotes(std::string_view path) {
  while (path.starts_with('"')) path.remove_prefix(1);
  while (path.ends_with('"')) path.remove_suffix(1);
  return path;
}

bool names_family(std::string_view text) {
  const std::string lowered = full_lowercase(text);
  return lowered.find(kFamilyWord) != std::string::npos || lowered.find(kFamilyWordPersian) != std::string::npos;
}

base::Result<nlohmann::json> sornik_launch(std::string_view path) {
  // Copied into a string because stat needs a terminating NUL, which a view does not promise.
  const std::string program(without_outer_quotes(path));
  if (!names_family(program)) return base::err("not a Tovik program");
  struct stat info {};
  if (::stat(program.c_str(), &info) != 0) return base::err("not installed");
  // Started as a path, never looked up on PATH: the program examined above is
  // the program that runs.
  base::Command command{.program = program.find('/') == std::string::npos ? "./" + program : program};
  if (auto started = base::spawn_detached(command); !started) return base::err(started.error());
  // Success carries no data, so the answer is JSON null.
  return nlohmann::json(nullptr);
}

}  // namespace tovik::app
