/*
 * Splits a pattern, given as code points, into tokens for the pattern parser. The main loop
 * dispatches on one code point at a time and leaves names and regexp bodies to their own scanners.
 * index_ marks where the current token starts, while next_ is a read cursor that may run ahead;
 * adding a token moves index_, and the loop seeks back to it. Malformed input goes through
 * error(), which either stops with a message or records an InvalidChar token and carries on,
 * depending on the policy.
 */
#include "window-shell/core/url_pattern_tokenizer.h"

#include <unictype.h>

#include <optional>

namespace tovik::shell::url_pattern {

// Follows the ECMAScript identifier rule: digits and the two joiners U+200C and U+200D are
// accepted after the first position only.
bool is_valid_name_code_point(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  if (c < 0x80) {
    bool alpha = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    return first ? alpha : alpha || (c >= U'0' && c <= U'9');
  }
  if (first) return uc_is_property_id_start(c);
  return c == 0x200C || c == 0x200D || uc_is_property_id_continue(c);
}

namespace {

bool is_ascii(char32_t c) { return c < 0x80; }

class Tokenizer {
 public:
  Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

  base::Result<std::vector<Token>> run() {
    while (index_ < input_.size()) {
      seek_and_next(index_);
      if (cp_ == U'*') {
        add_default(TokenType::Asterisk);
      } else if (cp_ == U'+' || cp_ == U'?') {
        add_default(TokenType::OtherModifier);
      } else if (cp_ == U'\\') {
        // A backslash as the last character has nothing to escape. In lenient mode error() has
        // already moved index_ past it, so the loop ends.
        if (index_ == input_.size() - 1) {
          if (!error(next_, index_)) return failure();
          continue;
        }
        std::size_t escaped_index = next_;
        next();
        // The value leaves out the backslash while the token's index still points at it: "\*" at
        // index 0 gives the value "*" with index 0.
        add_default_length(TokenType::EscapedChar, next_, escaped_index);
      } else if (cp_ == U'{') {
        add_default(TokenType::Open);
      } else if (cp_ == U'}') {
        add_default(TokenType::Close);
      } else if (cp_ == U':') {
        if (!name()) return failure();
      } else if (cp_ == U'(') {
        if (!regexp()) return failure();
      } else {
        add_default(TokenType::Char);
      }
    }
    add_default_length(TokenType::End, index_, index_);
    return std::move(tokens_);
  }

 private:
  // Call only after error() has returned false, since error_ is empty until then.
  base::Result<std::vector<Token>> failure() { return base::err(*error_); }

  void next() { cp_ = input_[next_++]; }
  void seek_and_next(std::size_t at) {
    next_ = at;
    next();
  }

  // Moving index_ here is what advances the main loop, so every path through it has to end in an
  // added token or a failure.
  void add(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    tokens_.push_back(Token{type, index_, std::u32string(input_.substr(value_position, value_length))});
    index_ = next_position;
  }
  void add_default_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add_default(TokenType type) { add_default_length(type, next_, index_); }

  // False when the policy is strict (the error text is kept).
  bool error(std::size_t next_position, std::size_t value_position) {
    if (policy_ == TokenizePolicy::Strict) {
      error_ = "invalid pattern at index " + std::to_string(value_position);
      return false;
    }
    add_default_length(TokenType::InvalidChar, next_position, value_position);
    return true;
  }

  bool name() {
    std::size_t position = next_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_next(position);
      // The rejected code point has been read but not consumed: `position` still points at it, and
      // the next token starts there.
      if (!is_valid_name_code_point(cp_, position == start)) break;
      position = next_;
    }
    if (position <= start) return error(start, index_);
    add_default_length(TokenType::Name, position, start);
    return true;
  }

  bool regexp() {
    int depth = 1;
    std::size_t position = next_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_next(position);
      // Bodies are limited to ASCII. A leading "?" is refused because, once the body is wrapped in
      // parentheses, it would change the kind of the group.
      if (!is_ascii(cp_) || (position == start && cp_ == U'?')) return error(start, index_);
      // An escaped character is skipped as a pair, so "\)" does not close the group. Square
      // brackets get no such treatment: a parenthesis inside a character class still counts unless
      // it is escaped.
      if (cp_ == U'\\') {
        if (position == input_.size() - 1) return error(start, index_);
        next();
        if (!is_ascii(cp_)) return error(start, index_);
        position = next_;
        continue;
      }
      if (cp_ == U')') {
        if (--depth == 0) {
          position = next_;
          break;
        }
      } else if (cp_ == U'(') {
        ++depth;
        // Only non-capturing and look-around groups may nest.
        if (position == input_.size() - 1) return error(start, index_);
        // Peeks at the character after "(" and restores the cursor, so the "?" is scanned normally
        // in the next round. "(a(?:b))" passes, "(a(b))" does not.
        std::size_t temporary = next_;
        next();
        if (cp_ != U'?') return error(start, index_);
        next_ = temporary;
      }
      position = next_;
    }
    if (depth != 0) return error(start, index_);
    // Drops the closing parenthesis from the value. For "(ab)" at index 0, start is 1 and position
    // is 4, so the length is 2.
    std::size_t length = position - start - 1;
    if (length == 0) return error(start, index_);
    add(TokenType::Regexp, position, start, length);
    return true;
  }

  std::u32string_view input_;
  TokenizePolicy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_ = 0;
  char32_t cp_ = 0;
  std::optional<std::string> error_;
};

}  // namespace

base::Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace tovik::shell::url_pattern
