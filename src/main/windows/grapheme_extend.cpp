#include "src/main/windows/grapheme_extend.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <utility>

namespace tovik::app {
namespace {

// Other_Grapheme_Extend (PropList.txt, unchanged from Unicode 14 to 15): the
// few spacing marks, letters and tags that extend a grapheme although their
// general category is not Mn or Me. GLib has the categories but not this
// contributory property, so it is listed here, as ranges in code-point order.
constexpr std::array<std::pair<char32_t, char32_t>, 25> kOtherGraphemeExtend{{
    {0x09BE, 0x09BE}, {0x09D7, 0x09D7}, {0x0B3E, 0x0B3E}, {0x0B57, 0x0B57},
    {0x0BBE, 0x0BBE}, {0x0BD7, 0x0BD7}, {0x0CC2, 0x0CC2}, {0x0CD5, 0x0CD6},
    {0x0D3E, 0x0D3E}, {0x0D57, 0x0D57}, {0x0DCF, 0x0DCF}, {0x0DDF, 0x0DDF},
    {0x1B35, 0x1B35}, {0x200C, 0x200C}, {0x302E, 0x302F}, {0xFF9E, 0xFF9F},
    {0x1133E, 0x1133E}, {0x11357, 0x11357}, {0x114B0, 0x114B0}, {0x114BD, 0x114BD},
    {0x115AF, 0x115AF}, {0x11930, 0x11930}, {0x1D165, 0x1D165}, {0x1D16E, 0x1D172},
    {0xE0020, 0xE007F},
}};

bool is_other_grapheme_extend(char32_t c) {
  auto it = std::upper_bound(kOtherGraphemeExtend.begin(), kOtherGraphemeExtend.end(), c,
                             [](char32_t v, const auto& range) { return v < range.first; });
  if (it == kOtherGraphemeExtend.begin()) return false;
  --it;
  return c <= it->second;
}

}  // namespace

bool is_grapheme_extend(char32_t c) {
  // Grapheme_Extend = Mn + Me + Other_Grapheme_Extend (DerivedCoreProperties).
  GUnicodeType type = g_unichar_type(static_cast<gunichar>(c));
  if (type == G_UNICODE_NON_SPACING_MARK || type == G_UNICODE_ENCLOSING_MARK) return true;
  return is_other_grapheme_extend(c);
}

}  // namespace tovik::app
