/*
 * Flushes C++ streams, then every open C stream, because _exit drops unwritten buffers.
 */
#include "window-shell/gtk/process_end.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace tovik::shell {

void end_process(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace tovik::shell
