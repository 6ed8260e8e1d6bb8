/*
 * Checks how the start address is chosen from the argument list, whose first entry is the program
 * name. The argument after it is used when it parses as an https address on the panel's host;
 * otherwise the built-in panel address is the result. Parsing serves only that decision, so the
 * accepted text comes back unchanged.
 */
#include "src/main/startup/start_address.h"

#include <gtest/gtest.h>

#include "src/common/panel_address.h"

namespace tovik::app {
namespace {

// The other tests compare with panel_address() itself, so this literal is what ties them to a
// fixed value.
TEST(StartAddress, PanelAddressIsTheBuiltInHttpsPanel) {
  EXPECT_EQ(panel_address(), "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18");
}

TEST(StartAddress, WithoutArgumentsThePanelAddress) {
  // The list may even lack the program name, so its size has to be checked before an entry is
  // read.
  EXPECT_EQ(choose_start_address({}), panel_address());
  EXPECT_EQ(choose_start_address({"tovik-typing"}), panel_address());
}

struct Case {
  const char* argument;
  bool accepted;
};

TEST(StartAddress, AcceptsOnlyHttpsOnThePanelHostKeptByteForByte) {
  const Case cases[] = {
      {"https://app.tovik.localhost/app/other?x=1#frag", true},
      {"https://app.tovik.localhost", true},
      {"https://app.tovik.localhost:8443/app/typing", true},     // port not compared
      {"https://user:pw@app.tovik.localhost/app/typing", true},  // user info not compared
      {"HTTPS://APP.Tovik.LOCALHOST/App", true},                 // capitals kept as given
      {"https://app.tovik.localhost./x", false},                 // trailing dot: another host text
      {"http://app.tovik.localhost/app/typing", false},
      {"wss://app.tovik.localhost/", false},
      {"https://other.tovik.localhost/app/typing", false},
      {"https://sub.app.tovik.localhost/app/typing", false},
      {"https://tovik.localhost/", false},
      {"app.tovik.localhost/app/typing", false},  // no scheme
      {"//app.tovik.localhost/app/typing", false},
      {"about:blank", false},
      {"", false},
      {"--tovik-signout", false},
      {"--tovik-signout=1", false},
      {"https://app.tovik.localhost:99999/", false},  // does not parse
      {"https://app.tovik.localhost/\xff", false},    // not UTF-8
  };
  for (const Case& c : cases) {
    // A refused argument is not reported as an error; the panel address simply takes its place.
    std::string expected = c.accepted ? c.argument : panel_address();
    EXPECT_EQ(choose_start_address({"tovik-typing", c.argument}), expected) << c.argument;
  }
}

TEST(StartAddress, ParserCleanUpIsNotKept) {
  // Blanks around the address are removed by the parser, yet the argument as
  // given is what the program keeps.
  EXPECT_EQ(choose_start_address({"p", "  https://app.tovik.localhost/a  "}), "  https://app.tovik.localhost/a  ");
}

TEST(StartAddress, OnlyTheFirstArgumentCounts) {
  // A good second argument does not make up for a refused first one, and in the next check a later
  // option does not spoil an accepted one.
  EXPECT_EQ(choose_start_address({"p", "about:blank", "https://app.tovik.localhost/a"}), panel_address());
  EXPECT_EQ(choose_start_address({"p", "https://app.tovik.localhost/a", "--tovik-signout"}),
            "https://app.tovik.localhost/a");
}

}  // namespace
}  // namespace tovik::app
