// The user's switch for the shared sign-in of the windowed program:
// TOVIK_SHARED_SIGNIN, read afresh at every call. Any thread.
#pragma once

namespace tovik::app {

// False only when TOVIK_SHARED_SIGNIN, trimmed of white space, is exactly "0";
// unset, not UTF-8, empty or any other value leaves the shared sign-in on.
bool shared_signin_enabled();

}  // namespace tovik::app
