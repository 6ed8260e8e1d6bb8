#include "window-shell/gtk/gui_dispatcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tovik::shell {
namespace {

// Runs the default main context on this thread until `done` holds (which
// another thread may make true without waking the context).
void iterate_until(const std::function<bool()>& done) {
  while (!done()) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(GuiDispatcher, RunsPostedTasksInOrderOnItsThread) {
  GuiDispatcher gui;
  std::vector<int> seen;
  std::atomic<bool> posted{false};
  std::thread other([&] {
    EXPECT_FALSE(gui.on_gui_thread());
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(gui.post([&seen, &gui, i] {
        EXPECT_TRUE(gui.on_gui_thread());
        seen.push_back(i);
      }));
    }
    posted = true;
  });
  // A post from the GUI thread itself waits its turn too.
  ASSERT_TRUE(gui.post([&seen] { seen.push_back(-1); }));
  EXPECT_TRUE(seen.empty());
  iterate_until([&] { return posted && seen.size() == 101; });
  other.join();
  EXPECT_EQ(std::erase(seen, -1), 1u);
  std::vector<int> in_order(100);
  for (int i = 0; i < 100; ++i) in_order[i] = i;
  EXPECT_EQ(seen, in_order);
  gui.end_loop();
}

TEST(GuiDispatcher, QueriesWaitForTheGuiThreadAndFailOnceTheLoopEnds) {
  GuiDispatcher gui;
  // On the GUI thread a query is answered at once.
  auto direct = gui.query<int>([] { return base::Result<int>(1); }, "gone");
  ASSERT_TRUE(direct);
  EXPECT_EQ(*direct, 1);

  std::optional<base::Result<int>> answered, abandoned;
  std::atomic<bool> first_done{false}, ask_again{false};
  std::thread asker([&] {
    answered.emplace(gui.query<int>([] { return base::Result<int>(2); }, "gone"));
    first_done = true;
    while (!ask_again) std::this_thread::yield();
    // This one is still queued when the loop ends.
    abandoned.emplace(gui.query<int>([] { return base::Result<int>(3); }, "the event loop has ended"));
  });
  iterate_until([&] { return first_done.load(); });
  ask_again = true;
  // Wait until the second query is queued, then end the loop without running it.
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (g_main_context_pending(nullptr)) break;
  }
  gui.end_loop();
  asker.join();
  ASSERT_TRUE(*answered);
  EXPECT_EQ(**answered, 2);
  ASSERT_FALSE(*abandoned);
  EXPECT_EQ(abandoned->error(), "the event loop has ended");

  // After the end nothing can be posted, and queries fail at once.
  EXPECT_FALSE(gui.post([] {}));
  std::thread late([&] {
    auto result = gui.query<int>([] { return base::Result<int>(4); }, "gone");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "gone");
  });
  late.join();
}

}  // namespace
}  // namespace tovik::shell
