// Whole writes and reads on a file descriptor, going on after a signal
// interrupted the call.
#pragma once

#include <string>
#include <string_view>

namespace tovik::base {

// Writes all of `data`; false when the descriptor refused part of it.
bool write_all(int fd, std::string_view data);

// Appends everything up to the end of the stream (or the first error) to `out`.
void read_to_end(int fd, std::string& out);

}  // namespace tovik::base
