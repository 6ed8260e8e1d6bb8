#include <string_view>

#include "base/utf8.h"
#include "window-shell/access_control.h"

namespace tovik::shell {

base::Result<Glob> Glob::compile(std::string_view pattern) {
  if (!base::is_valid_utf8(pattern)) return base::err("window glob is not UTF-8");
  Glob glob;
  glob.text_ = std::string(pattern);
  return glob;
}

// Byte-wise is exact here: "*" is ASCII and both sides are UTF-8. On a
// mismatch after a "*", that star takes one more byte and matching resumes,
// which is enough because earlier stars never need to give back.
bool Glob::matches(std::string_view label) const {
  std::string_view pattern = text_;
  std::size_t p = 0, l = 0;
  std::size_t star = std::string_view::npos, star_label = 0;
  while (l < label.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_label = l;
    } else if (p < pattern.size() && pattern[p] == label[l]) {
      ++p;
      ++l;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      l = ++star_label;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tovik::shell
