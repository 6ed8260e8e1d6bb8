/*
 * Turns a component's pattern string into a part list, writes a normalised pattern string back
 * from that list, and matches values against it. Component::compile drives the first two:
 * PatternParser consumes the tokenizer's output and passes fixed text, prefixes and suffixes
 * through the encoding callback, then generate_pattern_string adds the braces and escapes that
 * stop neighbouring parts from running together. Component::exec and test create a
 * ComponentMatcher per call, so search state lives there and the compiled Component is only read.
 * The matcher walks the parts by mutual recursion over byte positions, handing on the rest of the
 * match as a continuation.
 */
#include "window-shell/core/url_pattern_parts.h"

#include <set>
#include <utility>

#include "base/utf8.h"
#include "window-shell/core/url_pattern_tokenizer.h"

namespace tovik::shell::url_pattern {
namespace {

constexpr std::string_view kFullWildcardRegexp = ".*";

// `text` with a backslash before each of `specials`.
std::string escape(std::string_view text, std::string_view specials) {
  std::string out;
  for (char c : text) {
    if (specials.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}
std::string escape_regexp_string(std::string_view text) { return escape(text, ".+*?^${}()[]|/\\"); }
std::string escape_pattern_string(std::string_view text) { return escape(text, "+*?:{}()\\"); }

// The exact spelling matters, because add_part compares custom group bodies with it. With the
// pathname delimiter "/" the result is "[^\/]+?"; with an empty delimiter it is "[^]+?", which in
// ECMAScript accepts any character.
std::string segment_wildcard_regexp(const PatternOptions& options) {
  return "[^" + escape_regexp_string(base::encode_utf8(options.delimiter)) + "]+?";
}

std::string_view modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::Optional: return "?";
    case PartModifier::ZeroOrMore: return "*";
    case PartModifier::OneOrMore: return "+";
    case PartModifier::None: break;
  }
  return "";
}

// Tells numbered groups from named ones: the tokenizer refuses a digit as the first character of a
// name, so a name that starts with one came from the parser's counter.
bool starts_with_digit(std::string_view name) { return !name.empty() && name[0] >= '0' && name[0] <= '9'; }

// Empty text gives 0, which is_valid_name_code_point rejects, so callers need no separate check
// for an empty suffix.
char32_t first_code_point(std::string_view text) {
  std::u32string decoded = base::decode_utf8(base::utf8_prefix(text, 1));
  return decoded.empty() ? 0 : decoded[0];
}

char32_t last_code_point(std::string_view text) {
  std::u32string decoded = base::decode_utf8(text);
  return decoded.empty() ? 0 : decoded.back();
}

// Single use: run() moves the part list out. The options and the encoding callback are held by
// reference and must outlive the parser.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, const EncodingCallback& encode)
      : tokens_(std::move(tokens)), options_(options), encode_(encode),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  // Literal characters gather in pending_ until a group or the end forces them out as one
  // FixedText part. With pathname options "/a/:id" first collects "/a"; the second "/" is directly
  // followed by a name, so it becomes that group's prefix, and the result is FixedText "/a" and
  // then group "id" with prefix "/".
  base::Result<std::vector<Part>> run() {
    while (index_ < tokens_.size()) {
      const Token* char_token = consume(TokenType::Char);
      const Token* name_token = consume(TokenType::Name);
      const Token* regexp_or_wildcard = consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard) {
        std::string prefix = char_token ? base::encode_utf8(char_token->value) : std::string();
        // Only the configured prefix character may attach to a group without braces. In "x:id" the
        // "x" goes back to the literal text, which is then flushed ahead of the group.
        if (!prefix.empty() && prefix != base::encode_utf8(options_.prefix)) {
          pending_ += prefix;
          prefix.clear();
        }
        if (!flush_pending()) return failure();
        const Token* modifier = consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard, "", modifier)) return failure();
        continue;
      }
      // The character may already have been consumed above while looking for a group prefix, so it
      // is reused here rather than read again.
      const Token* fixed = char_token ? char_token : consume(TokenType::EscapedChar);
      if (fixed) {
        pending_ += base::encode_utf8(fixed->value);
        continue;
      }
      if (consume(TokenType::Open)) {
        std::string prefix = consume_text();
        name_token = consume(TokenType::Name);
        regexp_or_wildcard = consume_regexp_or_wildcard(name_token);
        // Without a name or body in the braces, the first consume_text() has already taken all the
        // text, so the suffix is empty and the group is plain fixed text.
        std::string suffix = consume_text();
        if (!consume(TokenType::Close)) return fail("expected \"}\" in pattern");
        const Token* modifier = consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier)) return failure();
        continue;
      }
      // Whatever is left must be the End token. A modifier with nothing to modify, as in "a+",
      // ends up here and is refused.
      if (!flush_pending()) return failure();
      if (!consume(TokenType::End)) return fail("unexpected character in pattern");
    }
    return std::move(parts_);
  }

 private:
  base::Result<std::vector<Part>> failure() { return base::err(error_); }
  base::Result<std::vector<Part>> fail(std::string text) {
    error_ = std::move(text);
    return failure();
  }

  // Advances only on a type match, so a null result leaves the position unchanged and callers can
  // try one type after another. The returned pointers stay valid while parsing because tokens_ is
  // not modified after construction.
  const Token* consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* consume_modifier() {
    const Token* token = consume(TokenType::OtherModifier);
    return token ? token : consume(TokenType::Asterisk);
  }
  const Token* consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = consume(TokenType::Regexp);
    // An asterisk is a wildcard only where no name came before it. In ":a*" it is left in place
    // for consume_modifier(), which makes it a repetition of "a".
    if (!name_token && !token) token = consume(TokenType::Asterisk);
    return token;
  }
  std::string consume_text() {
    std::string text;
    for (;;) {
      const Token* token = consume(TokenType::Char);
      if (!token) token = consume(TokenType::EscapedChar);
      if (!token) break;
      text += base::encode_utf8(token->value);
    }
    return text;
  }

  bool encode(std::string_view text, std::string& out) {
    auto encoded = encode_(text);
    if (!encoded) {
      error_ = encoded.error();
      return false;
    }
    out = std::move(*encoded);
    return true;
  }

  // Has to run before a group part is appended, or the literal text would land behind the group.
  // Joining the text first also means the callback sees a whole run at once instead of single
  // characters.
  bool flush_pending() {
    if (pending_.empty()) return true;
    Part part;
    if (!encode(pending_, part.value)) return false;
    pending_.clear();
    parts_.push_back(std::move(part));
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                const std::string& suffix, const Token* modifier_token) {
    PartModifier modifier = PartModifier::None;
    if (modifier_token) {
      if (modifier_token->value == U"?") modifier = PartModifier::Optional;
      else if (modifier_token->value == U"*") modifier = PartModifier::ZeroOrMore;
      else modifier = PartModifier::OneOrMore;
    }
    // Braces around plain text have no effect without a modifier, so the text joins its
    // neighbours: "a{b}c" becomes the single fixed text "abc".
    if (!name_token && !regexp_or_wildcard && modifier == PartModifier::None) {
      pending_ += prefix;
      return true;
    }
    if (!flush_pending()) return false;
    if (!name_token && !regexp_or_wildcard) {
      // A "{text}" group with a modifier: fixed text that may repeat.
      if (prefix.empty()) return true;
      Part part;
      if (!encode(prefix, part.value)) return false;
      part.modifier = modifier;
      parts_.push_back(std::move(part));
      return true;
    }
    std::string regexp_value;
    if (!regexp_or_wildcard) regexp_value = segment_wildcard_;
    else if (regexp_or_wildcard->type == TokenType::Asterisk) regexp_value = kFullWildcardRegexp;
    else regexp_value = base::encode_utf8(regexp_or_wildcard->value);

    Part part;
    part.type = PartType::Regexp;
    // A custom body spelled like a built-in wildcard is normalised to that wildcard, so "(.*)" and
    // "*" give the same part type. Such a part keeps no body, needs no std::regex and does not
    // count as a regexp group.
    if (regexp_value == segment_wildcard_) {
      part.type = PartType::SegmentWildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      part.type = PartType::FullWildcard;
      regexp_value.clear();
    }
    part.value = std::move(regexp_value);
    part.modifier = modifier;
    // Only unnamed groups advance the counter: "(x){:a}(y)" yields the names "0", "a" and "1".
    // Since names cannot start with a digit, the two kinds cannot collide, and the duplicate check
    // below fires for repeated names such as ":a:a".
    if (name_token) part.name = base::encode_utf8(name_token->value);
    else part.name = std::to_string(next_numeric_name_++);
    if (!names_.insert(part.name).second) {
      error_ = "duplicate group name \"" + part.name + "\" in pattern";
      return false;
    }
    // The callback is called for absent prefixes and suffixes too, so it has to accept empty text;
    // an error there would fail the whole pattern.
    if (!encode(prefix, part.prefix) || !encode(suffix, part.suffix)) return false;
    parts_.push_back(std::move(part));
    return true;
  }

  std::vector<Token> tokens_;
  const PatternOptions& options_;
  const EncodingCallback& encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_;
  std::size_t index_ = 0;
  int next_numeric_name_ = 0;
  std::set<std::string> names_;
  std::string error_;
};

}  // namespace

base::Result<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                     const EncodingCallback& encode) {
  if (!base::is_valid_utf8(input)) return base::err("pattern is not UTF-8");
  auto tokens = tokenize(base::decode_utf8(input), TokenizePolicy::Strict);
  if (!tokens) return base::err(tokens.error());
  // The parser is a temporary that is gone by the end of this statement, so its references to
  // `options` and `encode` cannot dangle. Strict tokenizing has already turned malformed input
  // into an error above.
  return PatternParser(std::move(*tokens), options, encode).run();
}

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  const std::string options_prefix = base::encode_utf8(options.prefix);
  const char32_t prefix_code_point = options.prefix.empty() ? 0 : options.prefix[0];
  std::string result;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    const Part* previous = i > 0 ? &parts[i - 1] : nullptr;
    const Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
    if (part.type == PartType::FixedText) {
      if (part.modifier == PartModifier::None) {
        result += escape_pattern_string(part.value);
      } else {
        result += "{" + escape_pattern_string(part.value) + "}";
        result += modifier_text(part.modifier);
      }
      continue;
    }
    const bool custom_name = !starts_with_digit(part.name);
    // A suffix, or a prefix other than the configured one, can be tied to its group only inside
    // braces.
    bool needs_grouping = !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options_prefix);
    // A bare ":a" would swallow what follows it. Fixed text "b" after it would read as the name
    // "ab", and an unnamed "(x)" would read as the body of "a", so these are written "{:a}b" and
    // "{:a}(x)".
    if (!needs_grouping && custom_name && part.type == PartType::SegmentWildcard &&
        part.modifier == PartModifier::None && next && next->prefix.empty() && next->suffix.empty()) {
      if (next->type == PartType::FixedText) {
        needs_grouping = !next->value.empty() && is_valid_name_code_point(first_code_point(next->value), false);
      } else {
        needs_grouping = starts_with_digit(next->name);
      }
    }
    // Keeps a literal prefix character out of the group after it. For pathname options, fixed text
    // "/" followed by "a" without a prefix must be written "/{:a}", because "/:a" would parse as
    // one group with prefix "/".
    if (!needs_grouping && part.prefix.empty() && previous && previous->type == PartType::FixedText &&
        prefix_code_point != 0 && last_code_point(previous->value) == prefix_code_point) {
      needs_grouping = true;
    }
    if (needs_grouping) result += "{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += ":" + part.name;
    if (part.type == PartType::Regexp) {
      result += "(" + part.value + ")";
    } else if (part.type == PartType::SegmentWildcard && !custom_name) {
      result += "(" + segment_wildcard_regexp(options) + ")";
    } else if (part.type == PartType::FullWildcard) {
      // A bare "*" directly after an unmodified group would be read as that group's modifier:
      // "(x)" and then a wildcard must be "(x)(.*)", not "(x)*". After fixed text, an existing
      // modifier, an opening brace or a prefix there is no such ambiguity, so the short form is
      // used.
      if (!custom_name && (!previous || previous->type == PartType::FixedText ||
                           previous->modifier != PartModifier::None || needs_grouping || !part.prefix.empty())) {
        result += "*";
      } else {
        result += "(" + std::string(kFullWildcardRegexp) + ")";
      }
    }
    // The backslash ends the name. Group "a" with suffix "b" becomes "{:a\b}", whereas "{:ab}"
    // would name the group "ab". Name characters are not among those escape_pattern_string
    // escapes, so the backslash is not doubled.
    if (part.type == PartType::SegmentWildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(first_code_point(part.suffix), false)) {
      result += "\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += "}";
    result += modifier_text(part.modifier);
  }
  return result;
}

// Runs one component's part list against one value by backtracking in the
// order the standard's generated expression would. Which (part, position)
// continuations have failed is remembered, so the work stays polynomial.
class ComponentMatcher {
 public:
  // Positions run from 0 to input.size() inclusive, hence the extra column in width_. For a 3-byte
  // input the width is 4, and part 2 at position 3 uses slot 2 * 4 + 3 = 11.
  ComponentMatcher(const Component& component, std::string_view input)
      : c_(component), in_(input), width_(input.size() + 1),
        part_failed_(component.parts_.size() * width_, false),
        repeat_failed_(component.parts_.size() * width_, false),
        captures_(component.names_.size()) {}

  bool matches() { return part(0, 0); }

  std::optional<ComponentMatch> run() {
    if (!matches()) return std::nullopt;
    ComponentMatch match;
    match.names = c_.names_;
    for (const auto& capture : captures_) {
      if (capture) match.groups.emplace_back(in_.substr(capture->first, capture->second - capture->first));
      else match.groups.emplace_back();
    }
    return match;
  }

 private:
  using Continuation = std::function<bool(std::size_t)>;

  // `pos` must not exceed the input size, since substr() throws beyond it. Callers keep to this by
  // moving past a text only after it has matched.
  bool literal(std::size_t pos, std::string_view text) const { return in_.substr(pos).starts_with(text); }

  void capture(std::size_t i, std::size_t begin, std::size_t end) { captures_[c_.group_of_[i]] = {begin, end}; }
  void uncapture(std::size_t i) { captures_[c_.group_of_[i]].reset(); }

  // Succeeds if parts `i` and onwards can consume the input from `pos` exactly to its end. Failure
  // depends on these two numbers alone and not on captures, which is why it can be remembered.
  bool part(std::size_t i, std::size_t pos) {
    if (i == c_.parts_.size()) return pos == in_.size();
    std::size_t key = i * width_ + pos;
    if (part_failed_[key]) return false;
    bool ok = c_.parts_[i].type == PartType::FixedText ? fixed(i, pos) : group(i, pos);
    if (!ok) part_failed_[key] = true;
    return ok;
  }

  bool fixed(std::size_t i, std::size_t pos) {
    const Part& p = c_.parts_[i];
    const std::size_t n = p.value.size();
    switch (p.modifier) {
      case PartModifier::None: return literal(pos, p.value) && part(i + 1, pos + n);
      case PartModifier::Optional: return (literal(pos, p.value) && part(i + 1, pos + n)) || part(i + 1, pos);
      // Re-entering part() for the same index tries another copy before moving on, which makes the
      // repetition greedy, and each repetition benefits from the failure table.
      case PartModifier::ZeroOrMore: return (literal(pos, p.value) && part(i, pos + n)) || part(i + 1, pos);
      case PartModifier::OneOrMore: return literal(pos, p.value) && fixed_star(i, pos + n);
    }
    return false;
  }
  // The state after the first mandatory copy of a OneOrMore text. It cannot go back through
  // part(i, ...), which would demand one more copy and whose table records failures of that
  // stricter question.
  bool fixed_star(std::size_t i, std::size_t pos) {
    const std::string& v = c_.parts_[i].value;
    return (literal(pos, v) && fixed_star(i, pos + v.size())) || part(i + 1, pos);
  }

  // Without a prefix or suffix, iterations simply follow one another and body_star() handles them.
  // With either one, the text between iterations is matched but the outermost prefix and suffix
  // stay out of the capture, which is repeat_tail()'s job.
  bool group(std::size_t i, std::size_t pos) {
    const Part& p = c_.parts_[i];
    const bool repeats = p.modifier == PartModifier::ZeroOrMore || p.modifier == PartModifier::OneOrMore;
    if (p.prefix.empty() && p.suffix.empty()) {
      switch (p.modifier) {
        case PartModifier::None:
          return body(i, pos, [&](std::size_t end) {
            capture(i, pos, end);
            return part(i + 1, end);
          });
        case PartModifier::Optional:
          // An optional iteration that matches nothing does not count.
          if (body(i, pos, [&](std::size_t end) {
                if (end == pos) return false;
                capture(i, pos, end);
                return part(i + 1, end);
              })) {
            return true;
          }
          // An attempt that failed further on may have left a capture behind. Clearing it makes a
          // skipped group come out as nullopt instead of as stale text.
          uncapture(i);
          return part(i + 1, pos);
        case PartModifier::ZeroOrMore: return body_star(i, pos, pos);
        case PartModifier::OneOrMore:
          return body(i, pos, [&](std::size_t end) { return body_star(i, pos, end); });
      }
      return false;
    }
    bool matched = literal(pos, p.prefix) && [&] {
      const std::size_t start = pos + p.prefix.size();
      return body(i, start, [&](std::size_t end) {
        if (repeats) return repeat_tail(i, start, end);
        capture(i, start, end);
        return literal(end, p.suffix) && part(i + 1, end + p.suffix.size());
      });
    }();
    // Only Optional and ZeroOrMore may skip the group altogether; the other two modifiers have to
    // report the failure.
    if (matched || p.modifier == PartModifier::None || p.modifier == PartModifier::OneOrMore) return matched;
    uncapture(i);
    return part(i + 1, pos);
  }

  // "((?:R)*)" after the iterations that ended at `pos`, capturing from `start`.
  bool body_star(std::size_t i, std::size_t start, std::size_t pos) {
    std::size_t key = i * width_ + pos;
    if (repeat_failed_[key]) return false;
    // Another iteration is tried before stopping, and one that consumes nothing is refused, as it
    // would recurse at the same position forever. The capture is set only when the loop stops, so
    // it spans all iterations. The failure key can omit `start`, which affects what is captured
    // but not whether the rest matches.
    bool ok = body(i, pos, [&](std::size_t end) { return end != pos && body_star(i, start, end); }) || [&] {
      capture(i, start, pos);
      return part(i + 1, pos);
    }();
    if (!ok) repeat_failed_[key] = true;
    return ok;
  }

  // "(?:suffix prefix (?:R))*" then the suffix, for a repeating group with a
  // prefix or suffix whose value began at `start`.
  bool repeat_tail(std::size_t i, std::size_t start, std::size_t pos) {
    std::size_t key = i * width_ + pos;
    if (repeat_failed_[key]) return false;
    const Part& p = c_.parts_[i];
    const std::string separator = p.suffix + p.prefix;
    // For "/:a+" on "/x/y" the value starts at 1 and the first iteration ends at 2. The separator
    // "/" matches there, the next iteration ends at 4, and the capture is bytes 1 to 4, "x/y". The
    // separator is not empty here, because group() comes this way only with a prefix or suffix, so
    // every round advances.
    bool ok = (literal(pos, separator) &&
               body(i, pos + separator.size(), [&](std::size_t end) { return repeat_tail(i, start, end); })) ||
              [&] {
                capture(i, start, pos);
                return literal(pos, p.suffix) && part(i + 1, pos + p.suffix.size());
              }();
    if (!ok) repeat_failed_[key] = true;
    return ok;
  }

  // Lets wildcards step by whole code points, so a group does not end inside a multi-byte
  // character. A byte that is no valid lead counts as one, which keeps the scan moving.
  static std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
  }

  // "\n", "\r", U+2028 or U+2029 (both of which begin with the byte 0xE2).
  bool is_line_terminator(std::size_t pos) const {
    const auto byte = static_cast<unsigned char>(in_[pos]);
    if (byte == '\n' || byte == '\r') return true;
    return byte == 0xE2 && (literal(pos, "\u2028") || literal(pos, "\u2029"));
  }

  // Offers every end of the group body R that starts at `pos` to `next`, in
  // the order the expression engine would try them.
  bool body(std::size_t i, std::size_t pos, const Continuation& next) {
    const Part& p = c_.parts_[i];
    switch (p.type) {
      case PartType::SegmentWildcard: {  // [^delimiter]+? : lazy, shortest first
        // At least one code point is taken before an end is offered, so the group cannot be empty.
        // On "ab/c" with delimiter "/" the ends offered from 0 are 1 and 2.
        std::size_t end = pos;
        while (end < in_.size()) {
          // The empty check is needed because every position starts with the empty string, which
          // would stop the scan at once.
          if (!c_.delimiter_.empty() && literal(end, c_.delimiter_)) break;
          end = std::min(in_.size(), end + sequence_length(static_cast<unsigned char>(in_[end])));
          if (next(end)) return true;
        }
        return false;
      }
      case PartType::FullWildcard: {  // .* : greedy, longest first
        std::size_t end = pos;
        while (end < in_.size() && !is_line_terminator(end)) {
          end = std::min(in_.size(), end + sequence_length(static_cast<unsigned char>(in_[end])));
        }
        // On "ab" from 0 the ends offered are 2, 1 and 0, so an empty match is the last resort.
        for (;;) {
          if (next(end)) return true;
          if (end == pos) return false;
          do {
            --end;  // back to the start of the previous code point
          } while (end > pos && (static_cast<unsigned char>(in_[end]) & 0xC0) == 0x80);
        }
      }
      case PartType::Regexp: {  // a custom body: longest match first
        const std::regex& re = *c_.regexps_[i];
        // The decrement inside the condition visits in_.size() down to `pos` inclusive without
        // wrapping below zero: size 3 and pos 1 give 3, 2, 1. Each candidate has to match the body
        // in full before the rest of the pattern is tried.
        for (std::size_t end = in_.size() + 1; end-- > pos;) {
          bool whole = false;
          try {
            whole = std::regex_match(in_.begin() + pos, in_.begin() + end, re);
          } catch (const std::regex_error&) {
            whole = false;  // too complex for the engine: treated as no match
          }
          if (whole && next(end)) return true;
        }
        return false;
      }
      case PartType::FixedText: break;
    }
    return false;
  }

  const Component& c_;
  std::string_view in_;
  std::size_t width_;
  std::vector<bool> part_failed_;
  std::vector<bool> repeat_failed_;
  std::vector<std::optional<std::pair<std::size_t, std::size_t>>> captures_;
};

base::Result<Component> Component::compile(std::string_view pattern, const PatternOptions& options,
                                           const EncodingCallback& encode) {
  auto parts = parse_pattern_string(pattern, options, encode);
  if (!parts) return base::err(parts.error());
  Component component;
  component.parts_ = std::move(*parts);
  component.delimiter_ = base::encode_utf8(options.delimiter);
  for (const Part& part : component.parts_) {
    std::shared_ptr<const std::regex> re;
    // Taken before the name is added, so it is the index that name will get. Text, group, text,
    // group yields 0, 0, 0, 1; the zeros of fixed text are placeholders that capture() is not
    // called for.
    component.group_of_.push_back(part.type == PartType::FixedText ? 0 : component.names_.size());
    if (part.type != PartType::FixedText) component.names_.push_back(part.name);
    if (part.type == PartType::Regexp) {
      component.has_regexp_groups_ = true;
      try {
        // Building the expression here makes an invalid body fail compilation of the pattern
        // rather than a later match.
        re = std::make_shared<const std::regex>(part.value, std::regex::ECMAScript);
      } catch (const std::regex_error&) {
        return base::err("invalid regular expression \"" + part.value + "\" in pattern");
      }
    }
    // Pushed for every part, null or not, because the matcher indexes regexps_ by part number.
    component.regexps_.push_back(std::move(re));
  }
  component.pattern_string_ = generate_pattern_string(component.parts_, options);
  return component;
}

std::optional<ComponentMatch> Component::exec(std::string_view value) const {
  return ComponentMatcher(*this, value).run();
}

bool Component::test(std::string_view value) const { return ComponentMatcher(*this, value).matches(); }

}  // namespace tovik::shell::url_pattern
