// Domain to ASCII for the URL parser: UTS #46 processing (non-transitional,
// no hyphen or length checks, Bidi and joiner checks on) through libidn2,
// then the URL rules on top of it. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::shell::url_detail {

// `domain` is the percent-decoded host text (UTF-8, ill-formed bytes already
// replaced by U+FFFD). Returns the lower-case ASCII form, or an error when
// IDNA refuses it, it comes out empty, or it holds a character no domain may
// hold.
base::Result<std::string> domain_to_ascii(std::string_view domain);

}  // namespace tovik::shell::url_detail
