// The signed-out marker: "signed-out-at" in the sign-in directory holds the
// Unix milliseconds of the latest sign-out everywhere, a decimal integer and a
// line feed. Its value only grows; the family's programs watch it. Read without
// the device lock. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tovik::signin {

// The marker's value, or 0 when it is missing, unreadable, not UTF-8 or not a
// plain signed 64-bit decimal (optional sign, digits) after trimming. Only a
// regular file of at most 64 bytes in a directory of ours (CheckedDir) is
// read; it is opened without blocking and without following a link, and
// anything else counts as no marker.
std::int64_t read_signed_out_at(const std::filesystem::path& dir);

// The parsing rule of read_signed_out_at() applied to a file's content.
std::int64_t parse_signed_out_at(std::string_view content);

// The value a new sign-out writes: the larger of `now` and `previous` + 1, so
// the marker grows even when the clock goes back. A previous value that is
// already the largest 64-bit value stays there (it cannot grow further).
std::int64_t next_signed_out_at(std::int64_t now, std::int64_t previous);

// Writes `value` and "\n" as the whole marker file, creating it (0666 less the
// umask) when absent, in a directory of ours only. Anything but a regular file
// in the marker's place (a link, a fifo, an empty directory) is replaced by
// one. A failure is ignored, as the sign-out goes on without it.
void write_signed_out_at(const std::filesystem::path& dir, std::int64_t value);

}  // namespace tovik::signin
