// Ends the process. Standard streams are flushed first; _exit then skips
// static destructors and at-exit handlers, which would race the detached
// threads that are still running. Any thread.
#pragma once

namespace tovik::shell {

[[noreturn]] void end_process(int code);

}  // namespace tovik::shell
