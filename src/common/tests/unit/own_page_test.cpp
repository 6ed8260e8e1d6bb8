/*
 * Runs the own-page rule over a table of window labels and addresses.
 */
#include "src/common/own_page.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

TEST(OwnPage, MainWindowOnAnHttpsPageOfThePanelHost) {
  struct Case {
    const char* label;
    const char* current;
    bool own;
  };
  // Scheme, host and label must all fit, while path, query and port may differ: port 8443 on the
  // panel's host still passes. The label is compared with regard to case, so "Main" fails. The
  // empty address stands for a page whose address cannot be parsed.
  const Case cases[] = {
      {"main", "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18", true},
      {"main", "https://app.tovik.localhost/other/path?x#y", true},
      {"main", "https://app.tovik.localhost:8443/app/typing", true},
      {"main", "http://app.tovik.localhost/app/typing", false},
      {"main", "https://other.tovik.localhost/app/typing", false},
      {"main", "https://globe.tovik.localhost/", false},
      {"main", "tovik://localhost/index.html", false},
      {"main", "", false},
      {"Main", "https://app.tovik.localhost/app/typing", false},
      {"splash", "https://app.tovik.localhost/app/typing", false},
      {"tovik-battle-1", "https://app.tovik.localhost/app/typing", false},
      {"private-x", "https://app.tovik.localhost/app/typing", false},
  };
  // The label and address are added to the message, because all rows share one line and a failure
  // would not show which row it was.
  for (const Case& c : cases) EXPECT_EQ(is_own_page_address(c.label, c.current), c.own) << c.label << " " << c.current;
}

}  // namespace
}  // namespace tovik::app
