/*
 * Turns an error's kind into its report word.
 */
#include "shared-signin/src/signin_error.h"

namespace tovik::signin {

std::string SigninError::text() const {
  // With no default label, compilers can warn when a new kind is not handled.
  switch (kind_) {
    case Kind::Busy: return "busy";
    case Kind::Refused: return "refused";
    case Kind::NoVault: return "no-vault";
    case Kind::Other: break;
  }
  return text_;
}

}  // namespace tovik::signin
