/*
 * Checks the names of the window operations and the requests that each operation makes. FakeWindow
 * takes the place of a real window: run_window_ctl() calls its methods, and each call is logged as
 * text and fails if the row says so. Comparing the log and the final status with the row shows the
 * order of the requests and which failures reach the caller.
 */
#include "src/main/windows/window_ctl.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tovik::app {
namespace {

// Records the requests in order; the named ones fail with "<name> failed".
struct FakeWindow {
  // Mutable because the window methods are const and still have to add to the log.
  mutable std::vector<std::string> asked;
  // Holds whole request texts, arguments included: "size 320x240" makes that resize fail, while
  // "size" alone would match nothing.
  std::set<std::string> failing;

  // Logs before deciding, so a failed request still appears in the list.
  base::Status answer(std::string request) const {
    asked.push_back(request);
    if (failing.count(request)) return base::err(request + " failed");
    return {};
  }
  base::Status set_fullscreen(bool on) const { return answer(on ? "fullscreen on" : "fullscreen off"); }
  base::Status unmaximize() const { return answer("unmaximize"); }
  base::Status maximize() const { return answer("maximize"); }
  base::Status set_size(shell::LogicalSize s) const {
    return answer("size " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
  }
  base::Status center() const { return answer("center"); }
  base::Status close() const { return answer("close"); }
  base::Status show() const { return answer("show"); }
  base::Status set_focus() const { return answer("focus"); }
  base::Status set_decorations(bool on) const { return answer(on ? "decorations on" : "decorations off"); }
};

TEST(WindowCtl, OperationNamesAreExact) {
  EXPECT_EQ(parse_window_ctl_op("size").value(), WindowCtlOp::Size);
  EXPECT_EQ(parse_window_ctl_op("close").value(), WindowCtlOp::Close);
  EXPECT_EQ(parse_window_ctl_op("front").value(), WindowCtlOp::Front);
  EXPECT_EQ(parse_window_ctl_op("framed").value(), WindowCtlOp::Framed);
  EXPECT_EQ(parse_window_ctl_op("frameless").value(), WindowCtlOp::Frameless);
  EXPECT_EQ(parse_window_ctl_op("maximize").value(), WindowCtlOp::Maximize);
  EXPECT_EQ(parse_window_ctl_op("fullscreen").value(), WindowCtlOp::Fullscreen);
  // Names are matched without trimming or folding case. "unmaximize" is a request made within the
  // size operation, but it is not an operation of its own.
  for (const char* op : {"", "Size", "SIZE", "size ", " size", "siz", "minimize", "unmaximize", "frame"}) {
    auto parsed = parse_window_ctl_op(op);
    ASSERT_FALSE(parsed) << op;
    EXPECT_EQ(parsed.error(), "tovik_window_ctl: unknown op") << op;
  }
}

struct Case {
  WindowCtlOp op;
  std::set<std::string> failing;
  // The requests expected up to the point where the operation stops, a failed one included.
  std::vector<std::string> asked;
  std::string answer;  // empty: success
};

TEST(WindowCtl, RequestsInOrderAndWhatDecidesTheAnswer) {
  using enum WindowCtlOp;
  const std::vector<std::string> sizing = {"fullscreen off", "unmaximize", "size 320x240", "center"};
  // For Front only the focus request decides: a failed show is passed over and focus is still
  // asked for.
  const Case cases[] = {
      {Size, {}, sizing, ""},
      // Only the resize decides; when it fails the centring is skipped.
      {Size, {"fullscreen off", "unmaximize", "center"}, sizing, ""},
      {Size, {"size 320x240"}, {"fullscreen off", "unmaximize", "size 320x240"}, "size 320x240 failed"},
      {Close, {}, {"close"}, ""},
      {Close, {"close"}, {"close"}, "close failed"},
      {Front, {}, {"show", "focus"}, ""},
      {Front, {"show"}, {"show", "focus"}, ""},
      {Front, {"focus"}, {"show", "focus"}, "focus failed"},
      {Framed, {}, {"decorations on"}, ""},
      {Framed, {"decorations on"}, {"decorations on"}, "decorations on failed"},
      {Frameless, {"decorations off"}, {"decorations off"}, "decorations off failed"},
      {Maximize, {}, {"maximize"}, ""},
      {Maximize, {"maximize"}, {"maximize"}, "maximize failed"},
      {Fullscreen, {}, {"fullscreen on"}, ""},
      {Fullscreen, {"fullscreen on"}, {"fullscreen on"}, "fullscreen on failed"},
  };
  for (const Case& c : cases) {
    // A new window for each row, so that its log starts empty.
    FakeWindow window{.failing = c.failing};
    base::Status status = run_window_ctl(window, c.op, {320, 240});
    const std::string where = std::to_string(int(c.op)) + " failing " + std::to_string(c.failing.size());
    EXPECT_EQ(window.asked, c.asked) << where;
    // Success is turned into the empty string, the table's mark for it, so one comparison covers
    // both outcomes.
    EXPECT_EQ(status ? std::string() : status.error(), c.answer) << where;
  }
}

}  // namespace
}  // namespace tovik::app
