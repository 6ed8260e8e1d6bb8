// Where the family's programs of one user meet: the sign-in directory that
// holds "device.lock" and "signed-out-at". Any thread.
#pragma once

#include <filesystem>
#include <string_view>

namespace tovik::signin {

// TOVIK_SIGNIN_DIR when set and not empty (as it is); otherwise
// XDG_RUNTIME_DIR (or TMPDIR, or "/tmp") joined with "tovik-signin-<hash of
// HOME>". Reads the environment on every call; creates nothing.
std::filesystem::path signin_dir();

// "tovik-signin-" and the 8 lower-case hex digits of the low 32 bits of the
// 64-bit FNV-1a hash of `home` (the empty text when HOME is unset or not
// UTF-8): signin_dir_name("") == "tovik-signin-84222325".
std::string signin_dir_name(std::string_view home);

}  // namespace tovik::signin
