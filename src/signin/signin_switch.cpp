#include "src/signin/signin_switch.h"

#include "base/env.h"
#include "base/text.h"

namespace tovik::app {

bool shared_signin_enabled() {
  const auto value = base::env_text("TOVIK_SHARED_SIGNIN");
  if (!value) return true;  // unset or not UTF-8
  return base::trim_white_space(*value) != "0";
}

}  // namespace tovik::app
