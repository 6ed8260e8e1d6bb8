// The outcome of one request to the sign-in service: the failure kind of a
// call, and the reply as it came back. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace tovik::signin {

enum class NetFailure : std::uint8_t {
  Refused = 0,   // status 401 or 403
  Offline = 1,   // not sent, or not completed before a status; or another non-2xx status
  BadReply = 2,  // a 2xx reply whose body is late, not JSON, or lacks a required field
};

// What came back for one request whose status arrived.
struct RawReply {
  long status = 0;
  std::string body;
  bool body_complete = true;  // false when reading the body failed or ran out of time
};

}  // namespace tovik::signin
