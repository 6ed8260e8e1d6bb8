// One component of a URL Pattern: its pattern string parsed into a part list,
// the normalised pattern string generated back from it, and the matcher that
// runs the part list against a component value. The matcher follows the
// semantics of the regular expression the URL Pattern standard generates from
// the part list (greedy modifiers, lazy segment wildcards, the ECMAScript rule
// that an optional iteration may not match the empty string) without building
// that expression: fixed texts and wildcards are matched directly, and only
// the bodies of custom regexp groups go through std::regex (ECMAScript
// grammar), one group at a time. Matching recurses once per repetition that a
// repeating group ("/:a*") takes, so such patterns suit bounded inputs; plain
// wildcards and fixed text do not recurse per character. Pure; any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tovik::shell::url_pattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class PartModifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type = PartType::FixedText;
  std::string value;  // fixed text, or the regexp body of a Regexp part (UTF-8)
  PartModifier modifier = PartModifier::None;
  std::string name;   // group name; numbered groups are "0", "1", ...
  std::string prefix;
  std::string suffix;
};

// Per-component options: the segment delimiter of ":name" groups and the
// prefix that such a group absorbs ("/" in paths, "." is no prefix in hosts).
struct PatternOptions {
  std::u32string delimiter;
  std::u32string prefix;
  static PatternOptions defaults() { return {}; }
  static PatternOptions hostname() { return {U".", U""}; }
  static PatternOptions pathname() { return {U"/", U"/"}; }
};

// Turns the fixed text of a pattern into the form a URL holds (for example
// percent-encoding or IDNA); fails for text that no URL could hold.
using EncodingCallback = std::function<base::Result<std::string>(std::string_view)>;

base::Result<std::vector<Part>> parse_pattern_string(std::string_view input, const PatternOptions& options,
                                                     const EncodingCallback& encode);

std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

// The groups of one match, in group order; nothing for a group that took no
// part in the match.
struct ComponentMatch {
  std::vector<std::string> names;
  std::vector<std::optional<std::string>> groups;
};

class Component {
 public:
  static base::Result<Component> compile(std::string_view pattern, const PatternOptions& options,
                                         const EncodingCallback& encode);

  // The whole of `value` must match. test() only tells whether it does.
  std::optional<ComponentMatch> exec(std::string_view value) const;
  bool test(std::string_view value) const;

  const std::string& pattern_string() const { return pattern_string_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }

 private:
  friend class ComponentMatcher;
  std::vector<Part> parts_;
  std::string delimiter_;  // UTF-8
  std::vector<std::string> names_;
  std::vector<std::size_t> group_of_;  // per part: the index of its group; 0 for fixed text
  std::vector<std::shared_ptr<const std::regex>> regexps_;  // per part; null unless Regexp
  std::string pattern_string_;
  bool has_regexp_groups_ = false;
};

}  // namespace tovik::shell::url_pattern
