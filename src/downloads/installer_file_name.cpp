#include "src/downloads/installer_file_name.h"

#include "base/text.h"

namespace tovik::app {
namespace {

constexpr std::size_t kLongestName = 128;

bool kept_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

}  // namespace

base::Result<std::string> installer_file_name(std::string_view name) {
  if (auto cut = name.find_last_of("/\\"); cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string kept;
  for (char c : name)
    if (kept_character(c)) kept += c;
  const auto first = kept.find_first_not_of('.');
  if (first == std::string::npos) return base::err("bad installer name");
  kept = kept.substr(first, kept.find_last_not_of('.') - first + 1);
  if (kept.size() > kLongestName) return base::err("bad installer name");

  const std::string lower = base::ascii_lowercase(kept);
  for (std::string_view suffix : INSTALLER_SUFFIXES)
    if (lower.ends_with(suffix)) return kept;
  return base::err("unsupported installer kind");
}

}  // namespace tovik::app
