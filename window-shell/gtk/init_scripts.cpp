#include "window-shell/gtk/init_scripts.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "window-shell/core/page_api.h"

namespace tovik::shell {

std::vector<std::string> initialization_scripts(const AppContext& context, std::string_view ipc_key,
                                                const std::optional<std::string>& window_script) {
  std::vector<std::string> scripts;
  if (context.config.expose_global_api && context.global_scripts) {
    scripts.insert(scripts.end(), context.global_scripts->begin(), context.global_scripts->end());
  }
  scripts.push_back(internals_script(ipc_key));
  if (window_script) scripts.push_back(*window_script);
  return scripts;
}

std::string new_ipc_key() {
  unsigned char bytes[16];
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
    // Without a source of randomness the key would be guessable, and the key is
    // what keeps other origins' inner frames from calling commands.
    std::fputs("window shell: cannot read /dev/urandom\n", stderr);
    std::abort();
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    key += hex[b >> 4];
    key += hex[b & 15];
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
