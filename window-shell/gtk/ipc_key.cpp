#include "window-shell/gtk/ipc_key.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tovik::shell {

std::string new_ipc_key() {
  unsigned char bytes[16];
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    // Without a source of randomness the key would be guessable, and the key is
    // what keeps other origins' inner frames from calling commands.
    std::fputs("window shell: cannot read /dev/urandom\n", stderr);
    std::abort();
  }
  static constexpr char kHexDigits[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += kHexDigits[b >> 4];
    key += kHexDigits[b & 15];
  }
  return key;
}

bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace tovik::shell
