// The failure of a sign-in operation and the text by which logs, command
// errors and the command-line modes report it. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tovik::signin {

class SigninError {
 public:
  enum class Kind : std::uint8_t { Busy = 0, Refused = 1, NoVault = 2, Other = 3 };

  static SigninError busy() { return SigninError(Kind::Busy, {}); }
  static SigninError refused() { return SigninError(Kind::Refused, {}); }
  static SigninError no_vault() { return SigninError(Kind::NoVault, {}); }
  static SigninError other(std::string text) { return SigninError(Kind::Other, std::move(text)); }

  Kind kind() const { return kind_; }
  // "busy", "refused", "no-vault", or the carried text of Other.
  std::string text() const;

  bool operator==(const SigninError&) const = default;

 private:
  SigninError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
};

}  // namespace tovik::signin
