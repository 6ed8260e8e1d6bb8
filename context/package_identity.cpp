/*
 * Fills the identity from compiled-in text, parsing the version first so that a malformed one ends
 * the call with a prefixed error.
 */
#include "context/package_identity.h"

#include <string>

#include "context/app_config.h"

namespace tovik::context {

base::Result<shell::PackageIdentity> package_identity() {
  auto version = shell::SemVer::parse(kVersion);
  if (!version) return base::err("package version: " + version.error());
  shell::PackageIdentity identity;
  identity.name = std::string(kProductName);
  identity.version = std::move(*version);
  identity.authors = "Tovik";
  // The escape is an em dash.
  identity.description = "Tovik desktop standalone \u2014 typing";
  identity.package_name = "tovik_typing";
  return identity;
}

}  // namespace tovik::context
