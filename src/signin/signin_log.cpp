#include "src/signin/signin_log.h"

#include <cstdio>
#include <string>

namespace tovik::app {

void signin_log(std::string_view message) {
  static constexpr std::string_view kPrefix = "[tovik-signin] ";
  std::string line;
  line.reserve(kPrefix.size() + message.size() + 1);
  line.append(kPrefix).append(message).push_back('\n');
  // One write under the stream's lock: a line from another thread can come
  // before or after this one, never inside it.
  flockfile(stderr);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  funlockfile(stderr);
}

}  // namespace tovik::app
