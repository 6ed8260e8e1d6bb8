#include "src/remote/password_rules.h"

#include "base/utf8.h"

namespace tovik::app {

bool is_acceptable_rd_password(std::string_view password) {
  if (password.size() > 128) return false;
  if (password.find_first_of("\"'") != std::string_view::npos) return false;
  return base::decode_utf8(password).size() >= 8;
}

}  // namespace tovik::app
