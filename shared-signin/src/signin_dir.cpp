#include "shared-signin/src/signin_dir.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/env.h"

namespace tovik::signin {

std::string signin_dir_name(std::string_view home) {
  // The low 32 bits of the 64-bit FNV-1a basis and prime: the family's
  // programs all name the directory this way, so it must not change.
  std::uint32_t h = 0x84222325u;
  for (char c : home) {
    h = (h ^ static_cast<unsigned char>(c)) * 0x1b3u;
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(h));
  return std::string("tovik-signin-") + hex;
}

std::filesystem::path signin_dir() {
  if (auto explicit_dir = base::env_bytes("TOVIK_SIGNIN_DIR"); explicit_dir && !explicit_dir->empty()) {
    return std::filesystem::path(*explicit_dir);
  }
  std::string base;
  if (auto runtime = base::env_bytes("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
    base = *runtime;
  } else if (auto tmp = base::env_bytes("TMPDIR")) {
    base = *tmp;  // used as it is, even when empty
  } else {
    base = "/tmp";
  }
  const std::string name = signin_dir_name(base::env_text("HOME").value_or(""));
  if (base.empty()) return std::filesystem::path(name);
  if (base.back() != '/') base += '/';
  return std::filesystem::path(base + name);
}

}  // namespace tovik::signin
