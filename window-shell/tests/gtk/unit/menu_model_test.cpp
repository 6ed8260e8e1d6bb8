// The menu model without a display: where items may go, what a failed
// change leaves, the limit of live menus and items, accelerators.
#include "window-shell/gtk/menu_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace tovik::shell {
namespace {

using NodeRef = std::shared_ptr<MenuNode>;

class MenuModel : public ::testing::Test {
 protected:
  // A failed creation is reported but does not stop the test; the caller then gets null.
  NodeRef make(MenuKind kind, const char* id) {
    MenuNode::Options options;
    options.id = id;
    auto node = MenuNode::make(kind, options, live);
    EXPECT_TRUE(node) << node.error();
    return node ? *node : nullptr;
  }
  // Lists the direct items in menu order, without going down into submenus.
  static std::vector<std::string> ids(const NodeRef& menu) {
    std::vector<std::string> out;
    for (const auto& item : menu->items()) out.push_back(item->id());
    return out;
  }
  // The count shared by the nodes of one test. GoogleTest builds a new fixture for each test, so
  // it starts at 0 every time.
  std::shared_ptr<std::atomic<std::size_t>> live = std::make_shared<std::atomic<std::size_t>>(0);
};

TEST_F(MenuModel, ItemsSitInOneMenuAndNeverInsideThemselves) {
  auto menu = make(MenuKind::Menu, "menu");
  auto file = make(MenuKind::Submenu, "file");
  auto recent = make(MenuKind::Submenu, "recent");
  auto open = make(MenuKind::Normal, "open");
  auto quit = make(MenuKind::Normal, "quit");
  ASSERT_TRUE(menu->insert(0, {file}));
  ASSERT_TRUE(file->insert(0, {open, quit}));
  // Position 1 lies between the two items already there, so `quit` moves from 1 to 2.
  ASSERT_TRUE(file->insert(1, {recent}));
  EXPECT_EQ(ids(file), (std::vector<std::string>{"open", "recent", "quit"}));
  EXPECT_EQ(menu->find("quit"), quit);
  EXPECT_EQ(menu->find("nothing"), nullptr);

  // `recent` already sits in `file`, so this would close a loop through two levels; the next call
  // tries the direct case.
  EXPECT_EQ(recent->insert(0, {file}).error(), "a submenu cannot be put inside itself");
  EXPECT_EQ(recent->insert(0, {recent}).error(), "a submenu cannot be put inside itself");
  EXPECT_EQ(recent->insert(0, {open}).error(), "menu item `open` is already in a menu; remove it there first");
  auto other = make(MenuKind::Menu, "other");
  EXPECT_EQ(file->insert(0, {other}).error(), "a menu cannot be an item of another menu");
  // This call and the one for position 4 pass no items, so the kind of the node and the position
  // are checked even when there is nothing to insert.
  EXPECT_EQ(open->insert(0, {}).error(), "only a menu or a submenu holds items");
  EXPECT_EQ(file->insert(4, {}).error(), "position 4 is beyond the 3 items of the menu");
  // A failed call changes nothing, also when its first items were fine.
  auto spare = make(MenuKind::Normal, "spare");
  // The first list repeats an item within one call, the second ends with one that `file` holds.
  // `spare` is acceptable by itself both times, so the empty menu afterwards shows that it was not
  // left behind.
  EXPECT_FALSE(recent->insert(0, {spare, spare}));
  EXPECT_FALSE(recent->insert(0, {spare, open}));
  EXPECT_TRUE(recent->items().empty());

  // Taken out, an item may go elsewhere.
  EXPECT_TRUE(file->remove(*open));
  EXPECT_FALSE(file->remove(*open));
  // A position past the end gives null rather than an error.
  EXPECT_EQ(file->remove_at(7), nullptr);
  // With `open` gone, `file` holds `recent` and `quit`, so position 1 is `quit`.
  EXPECT_EQ(file->remove_at(1), quit);
  EXPECT_TRUE(recent->insert(0, {open, quit}));
  EXPECT_EQ(ids(recent), (std::vector<std::string>{"open", "quit"}));
  // The search goes from `menu` through `file` and `recent`, three levels down.
  EXPECT_EQ(menu->find("quit"), quit) << "found at any depth";
}

TEST_F(MenuModel, LiveNodesAreCountedAndLimited) {
  // This menu takes one of the 4096 places, hence the + 1 in the loop, which stops at 4095 items.
  auto menu = make(MenuKind::Menu, "menu");
  std::vector<NodeRef> nodes;
  while (nodes.size() + 1 < kMaxMenuNodes) nodes.push_back(make(MenuKind::Normal, "n"));
  const std::string full = "too many menus and menu items: the application holds at most 4096";
  EXPECT_EQ(MenuNode::make(MenuKind::Normal, {}, live).error(), full);
  // Held only by a menu, an item still counts; taken out and let go, it
  // does not.
  ASSERT_TRUE(menu->insert(0, {nodes.back()}));
  // Drops the test's own reference, leaving the menu as the only owner.
  nodes.pop_back();
  EXPECT_EQ(MenuNode::make(MenuKind::Normal, {}, live).error(), full);
  // The returned reference is a temporary that dies with this statement, which frees the place
  // needed by the next call.
  EXPECT_TRUE(menu->remove_at(0));
  EXPECT_TRUE(MenuNode::make(MenuKind::Normal, {}, live));
  // Both the list and the menu must let go before the count can be back at 0.
  nodes.clear();
  menu.reset();
  EXPECT_EQ(live->load(), 0u);
}

TEST(MenuAccelerators, GtkSyntax) {
  auto control_q = parse_accelerator("<Control>q");
  ASSERT_TRUE(control_q) << control_q.error();
  EXPECT_EQ(control_q->key, guint(GDK_KEY_q));
  EXPECT_EQ(control_q->modifiers, GDK_CONTROL_MASK);
  auto f5 = parse_accelerator("<Shift><Alt>F5");
  ASSERT_TRUE(f5) << f5.error();
  EXPECT_EQ(f5->modifiers, GdkModifierType(GDK_SHIFT_MASK | GDK_MOD1_MASK));
  // In turn: no key at all, a modifier without a key, a modifier not in angle brackets, and an
  // unknown modifier name. The message quotes the input unchanged, so the empty one shows as two
  // adjacent backticks.
  for (const char* bad : {"", "<Control>", "Ctrl+Q", "<Nope>x"}) {
    EXPECT_EQ(parse_accelerator(bad).error(), "invalid accelerator `" + std::string(bad) + "`") << bad;
  }
}

}  // namespace
}  // namespace tovik::shell
