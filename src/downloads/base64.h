// The decoder of the file chunks that pages send as standard base64 text.
// Any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::app {

// The bytes of `text`: tab, line feed, carriage return and blank are skipped,
// everything from the first "=" on is ignored, padding is optional and bits
// left over at the end are dropped. Any other byte outside the standard
// alphabet fails with "bad base64". One pass; the output is reserved once.
base::Result<std::string> decode_base64(std::string_view text);

}  // namespace tovik::app
