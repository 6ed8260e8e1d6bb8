// Who the program is: the package identity the window shell answers to
// pages' name and version queries.
// Any thread.
#pragma once

#include "base/result.h"
#include "window-shell/context.h"

namespace tovik::context {

// Fails only if the built-in version text does not parse.
base::Result<shell::PackageIdentity> package_identity();

}  // namespace tovik::context
