#include "src/downloads/installer_file_name.h"

#include <string>

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

struct NameCase {
  const char* name;
  std::string given;
  std::string kept;  // the result, or the error text when `fails`
  bool fails = false;
};

class InstallerFileName : public testing::TestWithParam<NameCase> {};

TEST_P(InstallerFileName, KeepsAPlainNameOfAnAcceptedKind) {
  const NameCase& c = GetParam();
  auto kept = installer_file_name(c.given);
  if (c.fails) {
    ASSERT_FALSE(kept) << *kept;
    EXPECT_EQ(kept.error(), c.kept);
  } else {
    ASSERT_TRUE(kept) << kept.error();
    EXPECT_EQ(*kept, c.kept);
  }
}

const std::string k124(124, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallerFileName,
    testing::Values(
        NameCase{"RelativePathWithBlanksAndBrackets", "../../Tools/My Setup (2).AppImage", "MySetup2.AppImage"},
        NameCase{"UpperCaseEndingKeptAsGiven", "pkg_1.0.DEB", "pkg_1.0.DEB"},
        NameCase{"BackslashPath", "C:\\Users\\x\\Setup.EXE", "Setup.EXE"},
        NameCase{"MixedSlashes", "a\\b/c\\tool.msi", "tool.msi"},
        NameCase{"DotsTrimmedFromBothEnds", "...setup.msi...", "setup.msi"},
        NameCase{"NonAsciiDropped", "\xd9\x86\xd8\xb5\xd8\xa8-x.deb", "-x.deb"},
        NameCase{"Exactly128Bytes", k124 + ".deb", k124 + ".deb"},
        NameCase{"128BytesOnceTheBlankIsDropped", k124 + " .deb", k124 + ".deb"},
        NameCase{"129Bytes", "a" + k124 + ".deb", "bad installer name", true},
        NameCase{"OnlyBlanks", "   ", "bad installer name", true},
        NameCase{"OnlyDroppedCharacters", "()[] \xd9\x86!", "bad installer name", true},
        NameCase{"OnlyDots", "...", "bad installer name", true},
        NameCase{"EndsInASlash", "downloads/", "bad installer name", true},
        NameCase{"EndingLostToTheTrim", "..deb", "unsupported installer kind", true},
        NameCase{"OnlyNonAsciiBeforeTheEnding", "\xd9\x86\xd8\xb5\xd8\xa8.deb", "unsupported installer kind", true},
        NameCase{"OtherKind", "tool.tar.gz", "unsupported installer kind", true},
        NameCase{"EndingOnlyInTheDirectory", "x.deb/readme", "unsupported installer kind", true}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik::app
