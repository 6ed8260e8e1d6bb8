// WebKitGTK's DMA-BUF renderer and compositing mode are switched off through
// the environment, unless the user has configured them (any value, the empty
// one included). Initial thread, while the process has a single thread: every
// process the program starts later inherits the variables.
#pragma once

namespace tovik::app {

// A variable that cannot be set ends the process with a report naming it.
void set_webkit_environment();

}  // namespace tovik::app
