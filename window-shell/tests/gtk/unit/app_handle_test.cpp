// The parts of the application handle that need no window: managed state,
// the window table and native event listeners.
#include <gtest/gtest.h>

#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

struct Slot {
  int value = 0;
};

AppHandle new_handle() { return AppHandle(std::make_shared<AppHandle::Core>(AppContext{}, CommandHandler{})); }

TEST(AppHandle, ManagesOneValuePerType) {
  AppHandle app = new_handle();
  EXPECT_EQ(app.state<Slot>(), nullptr);
  EXPECT_TRUE(app.manage(std::make_shared<Slot>(Slot{1})));
  EXPECT_FALSE(app.manage(std::make_shared<Slot>(Slot{2})));  // kept as it was
  ASSERT_NE(app.state<Slot>(), nullptr);
  EXPECT_EQ(app.state<Slot>()->value, 1);
  EXPECT_EQ(app.state<int>(), nullptr);
  // Copies of the handle share the store.
  AppHandle copy = app;
  EXPECT_EQ(copy.state<Slot>(), app.state<Slot>());
}

TEST(AppHandle, NativeListenersHearTheirEventOnly) {
  AppHandle app = new_handle();  // this thread is its GUI thread
  std::vector<nlohmann::json> heard;
  app.listen("tovik://update-progress", [&](const nlohmann::json& payload) { heard.push_back(payload); });
  app.listen("tovik://update-progress", [&](const nlohmann::json&) { heard.push_back("second"); });
  app.emit("tovik://update-progress", {{"received", 10}});
  app.emit("tovik://other", 1);
  EXPECT_EQ(heard, (std::vector<nlohmann::json>{{{"received", 10}}, "second"}));
}

TEST(AppHandle, WindowTableStartsEmpty) {
  AppHandle app = new_handle();
  EXPECT_FALSE(app.get_window("main"));
  EXPECT_TRUE(app.windows().empty());
  // Without an open window system no window can be built.
  WindowOptions options;
  options.label = "main";
  auto window = app.create_window(options);
  ASSERT_FALSE(window);
  EXPECT_EQ(window.error(), "the window system is not open");
}

}  // namespace
}  // namespace tovik::shell
