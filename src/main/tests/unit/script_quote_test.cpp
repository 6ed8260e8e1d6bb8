#include "src/main/windows/script_quote.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

TEST(ScriptQuote, Table) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {std::string("a\0b", 3), R"("a\0b")"},
      {"\t\r\n", R"("\t\r\n")"},
      {"back\\slash", R"("back\\slash")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"it's", R"("it's")"},
      {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},  // Cc
      {"\xc2\x85", R"("\u{85}")"},                 // Cc (NEL)
      {"e\xcc\x81", R"("e\u{301}")"},              // combining acute accent (Mn)
      {"\xe2\x83\x9d", R"("\u{20dd}")"},           // enclosing circle (Me)
      {"\xe0\xa6\xbe", R"("\u{9be}")"},            // Bengali vowel sign AA: Mc, Other_Grapheme_Extend
      {"\xe0\xa4\x83", "\"\xe0\xa4\x83\""},        // Devanagari visarga: Mc, not extending
      {"\xef\xbe\x9e", R"("\u{ff9e}")"},           // halfwidth voiced mark: Lm, Other_Grapheme_Extend
      {"\xe2\x80\x8c", R"("\u{200c}")"},           // ZWNJ
      {"\xe2\x80\x8d", R"("\u{200d}")"},           // ZWJ (Cf)
      {"\xe2\x80\x8e", R"("\u{200e}")"},           // LRM (Cf)
      {"\xef\xbb\xbf", R"("\u{feff}")"},           // BOM (Cf)
      {"a b", R"("a b")"},                          // ASCII space as is
      {"\xc2\xa0", R"("\u{a0}")"},                 // no-break space (Zs)
      {"\xe3\x80\x80", R"("\u{3000}")"},           // ideographic space (Zs)
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u{2028}\u{2029}")"},  // Zl, Zp
      {"\xee\x80\x80", R"("\u{e000}")"},                      // private use (Co)
      {"\xf3\xb0\x80\x80", R"("\u{f0000}")"},                 // plane-15 private use
      {"\xcd\xb8", R"("\u{378}")"},                           // unassigned (Cn)
      {"\xf3\xa0\x80\xa1", R"("\u{e0021}")"},                 // tag character (Cf, extending)
      {"\xd8\xaa\xd9\x88\xdb\x8c\xda\xa9 \xc3\xa9\xf0\x9f\x98\x80", "\"\xd8\xaa\xd9\x88\xdb\x8c\xda\xa9 \xc3\xa9\xf0\x9f\x98\x80\""},
      {"\xff", "\"\xef\xbf\xbd\""},  // ill-formed UTF-8 is read as U+FFFD, a symbol: as is
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quote_script_string(text), quoted) << quoted;
}

}  // namespace
}  // namespace tovik::app
