// The tokenizer of URL Pattern strings: splits a pattern (or a constructor
// string) into the token kinds that both the constructor-string parser and the
// pattern-string parser work on. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tovik::shell::url_pattern {

enum class TokenType {
  Open,           // "{"
  Close,          // "}"
  Regexp,         // "(...)", value without the parentheses
  Name,           // ":name", value without the colon
  Char,           // any other code point
  EscapedChar,    // "\x", value without the backslash
  OtherModifier,  // "?" or "+"
  Asterisk,       // "*"
  End,
  InvalidChar,    // only under the lenient policy
};

struct Token {
  TokenType type = TokenType::End;
  std::size_t index = 0;  // code point index of the token in the input
  std::u32string value;
};

// Strict: a malformed name, regexp or trailing backslash fails the whole
// tokenization. Lenient: it becomes an InvalidChar token, which the
// constructor-string parser needs so that it can look past such spots.
enum class TokenizePolicy { Strict, Lenient };

base::Result<std::vector<Token>> tokenize(std::u32string_view input, TokenizePolicy policy);

// Whether `c` may appear in a group name (`first`: as its first code point):
// ID_Start / ID_Continue, plus "$", "_" and, after the first, ZWNJ and ZWJ.
bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace tovik::shell::url_pattern
