/*
 * Holds the calling thread for the whole wait, then requests the exit.
 */
#include "src/main/update/exit_after_installer.h"

#include <thread>

namespace tovik::app {

void exit_after_installer(shell::AppHandle app) {
  std::this_thread::sleep_for(kExitAfterInstaller);
  app.exit(0);
}

}  // namespace tovik::app
