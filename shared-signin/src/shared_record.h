// The family-wide sign-in record: the account id and the long-lived refresh
// token, kept as the secret of the shared secret-store item. Its text form is
// read and written by every program of the family, so it is fixed to the byte.
// Any thread; nothing here keeps state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovik::signin {

struct SharedRecord {
  std::uint8_t v = 1;         // format version; 1 whenever we write one
  std::string user_id;        // 1..64 bytes of [A-Za-z0-9_-]
  std::string refresh_token;  // 16..4096 bytes of the token68 set
  std::int64_t updated_at = 0;  // Unix milliseconds when the record was made

  // A record with v = 1 and updated_at = now_ms(), or nothing when either value
  // breaks its rule.
  static std::optional<SharedRecord> create(std::string_view user_id,
                                            std::string_view refresh_token);

  // The strict reader of a stored text: an object with the four members in any
  // order (each exactly once, others skipped) or the four-element array in
  // field order, integers only, nothing after the value. Nothing when the text
  // is unreadable. It does not apply the value rules (see is_valid()).
  static std::optional<SharedRecord> from_json(std::string_view text);

  // Compact JSON with the members in field order:
  // {"v":1,"user_id":"...","refresh_token":"...","updated_at":123}
  std::string to_json() const;

  // True when v is 1 and user_id and refresh_token pass the rules of create().
  // updated_at is never judged.
  bool is_valid() const;

  bool operator==(const SharedRecord&) const = default;
};

// True when every byte is an ASCII letter or digit or one of + - . / = _ ~
// (RFC 7235 token68, with "=" allowed anywhere). True for the empty text.
bool is_token68(std::string_view text);

// The value rules of a record's two texts.
bool is_valid_user_id(std::string_view user_id);
bool is_valid_refresh_token(std::string_view refresh_token);

}  // namespace tovik::signin
