// Runs a step in a forked child with a deadline, so that a test of a step that
// may hang or abort fails instead of stalling or ending the whole test
// program. Call only while the test program runs no other threads.
#pragma once

#include <chrono>
#include <functional>

#include "base/process.h"

namespace tovik::signin::test_support {

struct ChildRun {
  bool finished = false;    // false: still running at the deadline, and killed
  base::ExitStatus status;  // when finished
};

// `step` returns the child's exit code.
ChildRun run_in_child(const std::function<int()>& step, std::chrono::milliseconds deadline);

}  // namespace tovik::signin::test_support
