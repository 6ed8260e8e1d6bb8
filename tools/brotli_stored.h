// A brotli stream (RFC 7932) that stores its data without compression: the
// data in uncompressed meta-blocks, then an empty last meta-block. For files
// that are compressed already (WOFF2 fonts), where compressing again only
// costs time at every read.
// Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tovik::tools {

std::vector<std::uint8_t> brotli_stored_stream(std::span<const std::uint8_t> data);

}  // namespace tovik::tools
