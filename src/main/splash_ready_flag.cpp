/*
 * Defines the flag; constant initialisation makes it false before dynamic initialisers run.
 */
#include "src/main/splash_ready_flag.h"

namespace tovik::app {

std::atomic<bool> SPLASH_READY{false};

}  // namespace tovik::app
