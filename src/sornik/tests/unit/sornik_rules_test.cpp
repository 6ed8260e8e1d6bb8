// The catalogue's naming rules: an installed AppImage's name and version, the
// package kind of a download, and which launch paths name the family.
#include <gtest/gtest.h>

#include <string>

#include "src/sornik/installed_apps.h"
#include "src/sornik/launch.h"
#include "src/sornik/package_install.h"

namespace tovik::app {
namespace {

TEST(InstalledApp, NameAndVersionFromTheFileName) {
  struct Case {
    const char* file;
    const char* name;
    const char* version;
  };
  const Case cases[] = {
      {"Editor-1.4.2-x86_64.AppImage", "Editor-1.4.2-x86_64", "1.4.2"},
      {"Tool_v2.0..AppImage", "Tool_v2.0.", "2.0"},
      {"Viewer-x86_64.AppImage", "Viewer-x86_64", "64"},
      {"Notes.appimage", "Notes.appimage", ""},
      {"Clip.AppImage.AppImage", "Clip", ""},
      // A piece that starts with a dot is passed over, as is one without a dot.
      {"tovik-typing-.5.1-2.5.0.AppImage", "tovik-typing-.5.1-2.5.0", "2.5.0"},
      {"Game-2024-1.0.AppImage", "Game-2024-1.0", "1.0"},
      {"v3.AppImage", "v3", "3"},
      {"A.AppImage.appimage", "A.AppImage.appimage", ""},
      {".AppImage", "", ""},
      {"1.2.3", "1.2.3", "1.2.3"},
      {"\xd8\xaa\xd9\x88\xdb\x8c\xda\xa9-1.0.AppImage", "\xd8\xaa\xd9\x88\xdb\x8c\xda\xa9-1.0", "1.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(installed_name(c.file), c.name) << c.file;
    EXPECT_EQ(installed_version(c.file), c.version) << c.file;
  }
}

TEST(InstalledApp, EntryKeysInByteOrderAndTextsMadeValid) {
  const nlohmann::json app = installed_app("/home/u/Applications", "Bad\xff-1.0.AppImage");
  EXPECT_EQ(app.dump(),
            "{\"key\":\"Bad\xef\xbf\xbd-1.0.AppImage\",\"location\":\"/home/u/Applications/Bad\xef\xbf\xbd-1.0.AppImage\","
            "\"name\":\"Bad\xef\xbf\xbd-1.0\",\"version\":\"1.0\"}");
}

TEST(PackageKind, TheEndingThenTheKindThenDeb) {
  using enum PackageKind;
  struct Case {
    const char* file;
    const char* kind;
    PackageKind expected;
  };
  const Case cases[] = {
      {"/tmp/tovik-sornik/A.AppImage", "", AppImage},
      {"/tmp/tovik-sornik/A.APPIMAGE", "deb", AppImage},
      {"/tmp/tovik-sornik/a.appimage", "", AppImage},
      {"/tmp/tovik-sornik/p.deb", "AppImage", AppImage},
      {"/tmp/tovik-sornik/p.DEB", "APPIMAGE", AppImage},
      {"/tmp/tovik-sornik/p.DEB", "", Debian},
      {"/tmp/tovik-sornik/p.deb", "appimage ", Debian},
      {"/tmp/tovik-sornik/p.deb", "app", Debian},
      {"/tmp/tovik-sornik/setup.exe", "", Unknown},
      {"/tmp/tovik-sornik/setup.msi", "deb", Unknown},
      {"/tmp/tovik-sornik/setup.exe", "appImage", AppImage},
  };
  for (const Case& c : cases) EXPECT_EQ(package_kind_of(c.file, c.kind), c.expected) << c.file << " / " << c.kind;
}

TEST(Launch, FamilyWordInAnyCaseAnywhereInThePath) {
  struct Case {
    const char* path;
    bool family;
  };
  const Case cases[] = {
      {"/home/u/Applications/Tovik-Typing.AppImage", true},
      {"/home/u/Applications/TOVIK.AppImage", true},
      {"/opt/tovik/bin/editor", true},  // the directory holds the word
      {"/home/u/Applications/\xd8\xaa\xd9\x88\xdb\x8c\xda\xa9.AppImage", true},  // Persian
      {"/home/u/Applications/Editor.AppImage", false},
      {"/home/u/Applications/Tov-ik.AppImage", false},
      // Full case mapping: the Kelvin sign lowers to "k".
      {"/apps/TOVI\xe2\x84\xaa.AppImage", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(names_family(c.path), c.family) << c.path;
}

TEST(Launch, OnlyTheQuotesAtTheEndsGo) {
  EXPECT_EQ(without_outer_quotes("\"/a/tovik\""), "/a/tovik");
  EXPECT_EQ(without_outer_quotes("\"\"/a/tovik\"\"\""), "/a/tovik");
  EXPECT_EQ(without_outer_quotes(" \"/a/tovik\" "), " \"/a/tovik\" ");
  EXPECT_EQ(without_outer_quotes("/a/\"tovik\"/b"), "/a/\"tovik\"/b");
  EXPECT_EQ(without_outer_quotes("\"\""), "");
}

TEST(Launch, RefusedBeforeAnythingIsStarted) {
  EXPECT_EQ(sornik_launch("/usr/bin/true").error(), "not a Tovik program");
  EXPECT_EQ(sornik_launch("\"/nonexistent/Tovik.AppImage\"").error(), "not installed");
  // Blanks are kept, so the file is not found.
  EXPECT_EQ(sornik_launch(" /nonexistent/tovik").error(), "not installed");
}

}  // namespace
}  // namespace tovik::app
