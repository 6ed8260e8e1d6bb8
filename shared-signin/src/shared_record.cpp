#include "shared-signin/src/shared_record.h"

#include <array>
#include <limits>

#include <nlohmann/json.hpp>

#include "shared-signin/src/clock.h"

namespace tovik::signin {

namespace {

bool is_ascii_alnum(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

// The four fields by position: the member order of the text and the element
// order of the array form.
enum Field { kV = 0, kUserId = 1, kRefreshToken = 2, kUpdatedAt = 3, kFieldCount = 4 };
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {"v", "user_id", "refresh_token",
                                                                   "updated_at"};

// A SAX reader that sees each member exactly once, in any order, so that a
// repeated member is caught (a DOM parser would keep only the last one), and
// that takes integers only as the parser reports them, so fractions and
// exponents (number_float) are refused rather than rounded.
class StrictRecordReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  SharedRecord record;

  bool complete() const { return done_; }

  bool null() override { return other_value(); }
  bool boolean(bool) override { return other_value(); }
  bool number_integer(number_integer_t value) override {
    if (skip_depth_ > 0 || pending_skip_) return other_value();
    return integer(value < 0, static_cast<std::uint64_t>(value), value);
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (skip_depth_ > 0 || pending_skip_) return other_value();
    const bool fits = value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return integer(false, value, fits ? static_cast<std::int64_t>(value) : 0, fits);
  }
  bool number_float(number_float_t, const string_t&) override { return other_value(); }
  bool string(string_t& value) override {
    if (skip_depth_ > 0 || pending_skip_) return other_value();
    const int field = take_field();
    if (field == kUserId) {
      record.user_id = std::move(value);
      return true;
    }
    if (field == kRefreshToken) {
      record.refresh_token = std::move(value);
      return true;
    }
    return false;  // a text where a number belongs, or no field at all
  }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return start_container(Form::Object); }
  bool key(string_t& name) override {
    if (skip_depth_ > 0) return true;
    for (int f = 0; f < kFieldCount; ++f) {
      if (name == kFieldNames[f]) {
        if (seen_[f]) return false;  // a repeated member
        seen_[f] = true;
        current_ = f;
        return true;
      }
    }
    pending_skip_ = true;  // a member we do not know: skip its value, whatever it is
    return true;
  }
  bool end_object() override { return end_container(Form::Object); }
  bool start_array(std::size_t) override { return start_container(Form::Array); }
  bool end_array() override { return end_container(Form::Array); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Form { None, Object, Array };

  // The field the next value belongs to, or -1 when there is none.
  int take_field() {
    if (depth_ != 1) return -1;
    if (form_ == Form::Array) {
      if (next_element_ >= kFieldCount) return -1;  // more than four elements
      seen_[next_element_] = true;
      return next_element_++;
    }
    const int f = current_;
    current_ = -1;
    return f;
  }

  // A value that is neither an integer nor a text: fine inside a skipped
  // member, wrong anywhere else.
  bool other_value() {
    if (skip_depth_ > 0) return true;
    if (pending_skip_) {
      pending_skip_ = false;
      return true;
    }
    return false;
  }

  bool integer(bool negative, std::uint64_t magnitude, std::int64_t value, bool fits = true) {
    const int field = take_field();
    if (field == kV) {
      if (negative || magnitude > 255) return false;
      record.v = static_cast<std::uint8_t>(magnitude);
      return true;
    }
    if (field == kUpdatedAt) {
      if (!fits) return false;
      record.updated_at = value;
      return true;
    }
    return false;
  }

  // The record itself, or a nested object or array: fine inside a skipped
  // member, wrong where a field's value belongs.
  bool start_container(Form form) {
    if (depth_ == 0) {
      depth_ = 1;
      form_ = form;
      return true;
    }
    if (skip_depth_ > 0 || pending_skip_) {
      pending_skip_ = false;
      ++skip_depth_;
      return true;
    }
    return false;
  }

  bool end_container(Form form) {
    if (skip_depth_ > 0) {
      --skip_depth_;
      return true;
    }
    if (depth_ != 1 || form_ != form) return false;
    for (bool s : seen_) {
      if (!s) return false;  // a missing member, or fewer than four elements
    }
    depth_ = 0;
    done_ = true;
    return true;
  }

  int depth_ = 0;
  Form form_ = Form::None;
  std::array<bool, kFieldCount> seen_{};
  int current_ = -1;
  int next_element_ = 0;
  bool pending_skip_ = false;
  int skip_depth_ = 0;
  bool done_ = false;
};

}  // namespace

bool is_token68(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (is_ascii_alnum(b)) continue;
    switch (b) {
      case '+': case '-': case '.': case '/': case '=': case '_': case '~':
        continue;
      default:
        return false;
    }
  }
  return true;
}

bool is_valid_user_id(std::string_view user_id) {
  if (user_id.empty() || user_id.size() > 64) return false;
  for (char c : user_id) {
    const auto b = static_cast<unsigned char>(c);
    if (!is_ascii_alnum(b) && b != '_' && b != '-') return false;
  }
  return true;
}

bool is_valid_refresh_token(std::string_view refresh_token) {
  return refresh_token.size() >= 16 && refresh_token.size() <= 4096 && is_token68(refresh_token);
}

std::optional<SharedRecord> SharedRecord::create(std::string_view user_id,
                                                 std::string_view refresh_token) {
  if (!is_valid_user_id(user_id) || !is_valid_refresh_token(refresh_token)) return std::nullopt;
  SharedRecord record;
  record.v = 1;
  record.user_id = std::string(user_id);
  record.refresh_token = std::string(refresh_token);
  record.updated_at = now_ms();
  return record;
}

bool SharedRecord::is_valid() const {
  return v == 1 && is_valid_user_id(user_id) && is_valid_refresh_token(refresh_token);
}

std::string SharedRecord::to_json() const {
  nlohmann::ordered_json object;
  object["v"] = v;
  object["user_id"] = user_id;
  object["refresh_token"] = refresh_token;
  object["updated_at"] = updated_at;
  // Records come from create() or from_json(), so their texts are UTF-8; the
  // replacing handler only keeps a malformed one from throwing.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<SharedRecord> SharedRecord::from_json(std::string_view text) {
  // The JSON parser would skip a byte-order mark; the record text never has one.
  if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  // The parser takes a NUL byte for the end of the input, so "{...}\0junk"
  // would pass. JSON has no raw NUL anywhere, in strings neither.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  StrictRecordReader reader;
  // strict: only white space may follow the value.
  const bool ok = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json,
                                            /*strict=*/true);
  if (!ok || !reader.complete()) return std::nullopt;
  return std::move(reader.record);
}

}  // namespace tovik::signin
