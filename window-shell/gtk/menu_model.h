// Menus as pages build them: menus, submenus and items held as resources,
// each shown through any number of GTK views (a menu bar per window, a popup
// menu) that follow every change. An item sits in at most one menu, so the
// views of a menu never hold more widgets than it has items. Activating an
// item emits the event "menu" with the item's id to the pages of the window
// whose view was used; predefined items do their own work instead. GUI
// thread.
#pragma once

#include <gtk/gtk.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window-shell/core/resource_table.h"
#include "window-shell/core/rgba_image.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {

enum class MenuKind { Menu, Submenu, Normal, Check, Icon, Predefined };

// "menu", "submenu", "normal", "check", "icon", "predefined".
std::optional<MenuKind> menu_kind_named(std::string_view name);
std::string_view name_of(MenuKind kind);
std::vector<std::string_view> menu_kind_names();

enum class PredefinedItem {
  Separator,
  Copy,
  Cut,
  Paste,
  SelectAll,
  Undo,
  Redo,
  Minimize,
  Maximize,
  Fullscreen,
  Hide,
  CloseWindow,
  Quit,
  About,
};

// "separator", "copy", "cut", "paste", "selectAll", "undo", "redo",
// "minimize", "maximize", "fullscreen", "hide", "closeWindow", "quit", "about".
std::optional<PredefinedItem> predefined_named(std::string_view name);
std::vector<std::string_view> predefined_names();

// A GTK accelerator ("<Control>q", "<Shift><Alt>F5") with the text it came from.
struct Accelerator {
  guint key = 0;
  GdkModifierType modifiers = GdkModifierType(0);
  std::string text;
};
// "invalid accelerator `{text}`" unless GTK reads it as a valid accelerator.
base::Result<Accelerator> parse_accelerator(const std::string& text);

// The most menus and items an application holds at once, in the resource
// table or inside other menus.
inline constexpr std::size_t kMaxMenuNodes = 4096;

// Where a view is shown: the window whose pages get its "menu" events, and
// the accelerator group of a menu bar (none for a popup).
struct MenuViewPlace {
  MenuViewPlace(std::weak_ptr<AppHandle::Core> app, std::string window_label, GtkAccelGroup* accelerators);
  ~MenuViewPlace();
  MenuViewPlace(const MenuViewPlace&) = delete;
  MenuViewPlace& operator=(const MenuViewPlace&) = delete;

  const std::weak_ptr<AppHandle::Core> app;
  const std::string window_label;
  GtkAccelGroup* const accelerators;  // referenced; may be null
};

class MenuNode : public Resource, public std::enable_shared_from_this<MenuNode> {
 public:
  struct Options {
    std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::shared_ptr<const RgbaImage> icon;
    PredefinedItem predefined = PredefinedItem::Separator;
  };

  // Fails once kMaxMenuNodes menus and items are alive (`live` counts them).
  static base::Result<std::shared_ptr<MenuNode>> make(MenuKind kind, Options options,
                                                      std::shared_ptr<std::atomic<std::size_t>> live);
  ~MenuNode() override;

  MenuKind kind() const { return kind_; }
  const std::string& id() const { return options_.id; }
  void set_id(std::string id) { options_.id = std::move(id); }
  bool holds_items() const { return kind_ == MenuKind::Menu || kind_ == MenuKind::Submenu; }
  const std::vector<std::shared_ptr<MenuNode>>& items() const { return items_; }

  // Puts `items` in at `position` (in their order). Fails, changing nothing,
  // when this holds no items, the position is beyond the end, or an item is a
  // menu, already sits in a menu, or would hold this one.
  base::Status insert(std::size_t position, const std::vector<std::shared_ptr<MenuNode>>& items);
  // The item taken out, or null when the position is beyond the end.
  std::shared_ptr<MenuNode> remove_at(std::size_t position);
  // False when `item` is not one of this menu's items.
  bool remove(const MenuNode& item);
  // The first item, at any depth, with this id; null when none has it.
  std::shared_ptr<MenuNode> find(std::string_view id) const;

  const std::string& text() const { return options_.text; }
  void set_text(std::string text);
  bool enabled() const { return options_.enabled; }
  void set_enabled(bool enabled);
  bool checked() const { return options_.checked; }
  void set_checked(bool checked);
  void set_accelerator(std::optional<Accelerator> accelerator);
  void set_icon(std::shared_ptr<const RgbaImage> icon);

  // A new view of this menu (kind Menu): a GtkMenuBar or a GtkMenu.
  GtkWidget* build_shell(const std::shared_ptr<MenuViewPlace>& place, bool bar);

 private:
  struct View {
    GtkWidget* widget;  // the GtkMenuItem, or the shell of a Menu
    std::shared_ptr<MenuViewPlace> place;
  };

  MenuNode(MenuKind kind, Options options, std::shared_ptr<std::atomic<std::size_t>> live);
  GtkWidget* build_item(const std::shared_ptr<MenuViewPlace>& place);
  void track(GtkWidget* widget, const std::shared_ptr<MenuViewPlace>& place);
  GtkMenuShell* shell_of(const View& view) const;
  void activated(const MenuViewPlace& place);
  void toggled(GtkCheckMenuItem* widget);
  static void on_activate(GtkMenuItem* item, gpointer data);
  static void on_toggled(GtkCheckMenuItem* item, gpointer data);
  static void on_destroy(GtkWidget* widget, gpointer data);

  const MenuKind kind_;
  Options options_;
  std::vector<std::shared_ptr<MenuNode>> items_;
  std::weak_ptr<MenuNode> parent_;
  std::vector<View> views_;
  bool syncing_ = false;  // while views are set to the model's state
  const std::shared_ptr<std::atomic<std::size_t>> live_;
};

// A window's menu bar: the menu it shows and the view that shows it.
struct WindowMenu {
  std::shared_ptr<MenuNode> menu;
  GtkWidget* bar = nullptr;
  std::shared_ptr<MenuViewPlace> place;
};

// Shows `menu` as the window's menu bar, above its web view, in place of the
// one it had.
void set_window_menu(WebviewWindow::Record& window, const std::shared_ptr<MenuNode>& menu);

// Pops `menu` up over the window with its corner at {x, y} (GTK's units
// within the window), or at the pointer. Fails when the window is not shown.
base::Status popup_menu(WebviewWindow::Record& window, const std::shared_ptr<MenuNode>& menu,
                        std::optional<std::pair<double, double>> at);

}  // namespace tovik::shell
