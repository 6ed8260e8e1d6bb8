/*
 * Keeps a tree of menu nodes as the model and mirrors changes to it in the GTK widgets built from
 * it. Building a view walks the tree, and each node records the widget made for it with the place
 * where it is shown; setters then update the recorded widgets, and a widget's "destroy" signal
 * takes its record out again. Signals travel the other way: a GTK activation reaches its node
 * through a weak pointer and ends in a built-in action or in a "menu" event. Widget order in a GTK
 * shell must equal the node's item order, because insertion and removal address widgets by index.
 */
#include "window-shell/gtk/menu_model.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <utility>

#include "window-shell/gtk/commands/event_commands.h"
#include "window-shell/gtk/image_codec.h"

namespace tovik::shell {
namespace {

struct KindName {
  std::string_view name;
  MenuKind kind;
};

// Read in both directions, by menu_kind_named and name_of, so a new MenuKind needs an entry here:
// without one no name leads to it, and name_of reports it as "normal".
constexpr std::array kKindNames{
    KindName{"menu", MenuKind::Menu},     KindName{"submenu", MenuKind::Submenu},
    KindName{"normal", MenuKind::Normal}, KindName{"check", MenuKind::Check},
    KindName{"icon", MenuKind::Icon},     KindName{"predefined", MenuKind::Predefined},
};

struct PredefinedName {
  std::string_view name;
  PredefinedItem item;
};

constexpr std::array kPredefinedNames{
    PredefinedName{"separator", PredefinedItem::Separator},
    PredefinedName{"copy", PredefinedItem::Copy},
    PredefinedName{"cut", PredefinedItem::Cut},
    PredefinedName{"paste", PredefinedItem::Paste},
    PredefinedName{"selectAll", PredefinedItem::SelectAll},
    PredefinedName{"undo", PredefinedItem::Undo},
    PredefinedName{"redo", PredefinedItem::Redo},
    PredefinedName{"minimize", PredefinedItem::Minimize},
    PredefinedName{"maximize", PredefinedItem::Maximize},
    PredefinedName{"fullscreen", PredefinedItem::Fullscreen},
    PredefinedName{"hide", PredefinedItem::Hide},
    PredefinedName{"closeWindow", PredefinedItem::CloseWindow},
    PredefinedName{"quit", PredefinedItem::Quit},
    PredefinedName{"about", PredefinedItem::About},
};

// Menu icons are drawn at most this many pixels square.
constexpr int kIconSize = 16;

// Null for widgets that carry no label, such as separators and the shell of a Menu, so callers
// test the result. The stored pointer holds no reference; the label lives as long as the item that
// contains it.
GtkWidget* label_of(GtkWidget* item) { return GTK_WIDGET(g_object_get_data(G_OBJECT(item), "tovik-label")); }
GtkWidget* image_of(GtkWidget* item) { return GTK_WIDGET(g_object_get_data(G_OBJECT(item), "tovik-image")); }

// Does nothing for an item without an image widget, which lets set_icon run over the views of a
// node of another kind. A null icon clears the image but leaves the widget in place, so a later
// icon can be shown in it.
void show_icon(GtkWidget* image, const std::shared_ptr<const RgbaImage>& icon) {
  if (image == nullptr) return;
  if (!icon) {
    gtk_image_clear(GTK_IMAGE(image));
    return;
  }
  GdkPixbuf* pixbuf = pixbuf_of(*icon);
  int width = int(icon->width()), height = int(icon->height());
  if (width > kIconSize || height > kIconSize) {
    // The longer side sets the scale, which keeps the proportions: 64x32 gives 16/64 = 0.25 and so
    // 16x8. The lower bound of 1 matters for thin images: 64x2 would give a height of int(0.5) =
    // 0, which is no valid pixbuf size. Smaller icons are not enlarged.
    double scale = double(kIconSize) / std::max(width, height);
    GdkPixbuf* smaller = gdk_pixbuf_scale_simple(pixbuf, std::max(1, int(width * scale)),
                                                 std::max(1, int(height * scale)), GDK_INTERP_BILINEAR);
    g_object_unref(pixbuf);
    pixbuf = smaller;
  }
  gtk_image_set_from_pixbuf(GTK_IMAGE(image), pixbuf);
  // The image widget took its own reference, so the local one is dropped here, whether it is the
  // full-size or the scaled pixbuf.
  g_object_unref(pixbuf);
}

// Moves one view from the accelerator `old` to `now`; either may be empty. A popup's place has no
// accelerator group, so nothing is bound there, but its label still shows the key. `old` must be
// what the view was last given, since GTK removes a binding by its exact key and modifiers.
void show_accelerator(GtkWidget* item, const MenuViewPlace& place, const std::optional<Accelerator>& old,
                      const std::optional<Accelerator>& now) {
  if (place.accelerators != nullptr && old) {
    gtk_widget_remove_accelerator(item, place.accelerators, old->key, old->modifiers);
  }
  if (place.accelerators != nullptr && now) {
    gtk_widget_add_accelerator(item, "activate", place.accelerators, now->key, now->modifiers, GTK_ACCEL_VISIBLE);
  }
  if (GtkWidget* label = label_of(item)) {
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), now ? now->key : 0, now ? now->modifiers : GdkModifierType(0));
  }
}

// Null means that the item is not an editing command; run_predefined then goes on to the window
// actions.
const char* editing_command(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::Copy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case PredefinedItem::Cut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case PredefinedItem::Paste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case PredefinedItem::SelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    case PredefinedItem::Undo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case PredefinedItem::Redo:
      return WEBKIT_EDITING_COMMAND_REDO;
    default:
      return nullptr;
  }
}

// What a predefined item does in `window`.
void run_predefined(PredefinedItem item, AppHandle::Core& app, WebviewWindow::Record& window) {
  GtkWindow* gwindow = GTK_WINDOW(window.window);
  if (const char* command = editing_command(item)) {
    webkit_web_view_execute_editing_command(window.webview, command);
    return;
  }
  GdkWindow* gdk = gtk_widget_get_window(window.window);
  // A window that is not realized has no GdkWindow; its state then counts as empty, so Fullscreen
  // turns full screen on.
  GdkWindowState state = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState(0);
  switch (item) {
    case PredefinedItem::Minimize:
      gtk_window_iconify(gwindow);
      break;
    case PredefinedItem::Maximize:
      if (gtk_window_is_maximized(gwindow))
        gtk_window_unmaximize(gwindow);
      else
        gtk_window_maximize(gwindow);
      break;
    case PredefinedItem::Fullscreen:
      if (state & GDK_WINDOW_STATE_FULLSCREEN)
        gtk_window_unfullscreen(gwindow);
      else
        gtk_window_fullscreen(gwindow);
      break;
    case PredefinedItem::Hide:
      gtk_widget_hide(window.window);
      break;
    case PredefinedItem::CloseWindow:
      gtk_window_close(gwindow);
      break;
    case PredefinedItem::Quit:
      app.quit(0);
      break;
    case PredefinedItem::About:
      gtk_show_about_dialog(gwindow, "program-name", app.context.config.product_name.c_str(), "version",
                            app.context.config.version.c_str(), nullptr);
      break;
    default:
      break;
  }
}

}  // namespace

std::optional<MenuKind> menu_kind_named(std::string_view name) {
  for (const KindName& entry : kKindNames) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

std::string_view name_of(MenuKind kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.kind == kind) return entry.name;
  }
  // A fallback for a kind without a table entry; the six present kinds all have one.
  return "normal";
}

std::vector<std::string_view> menu_kind_names() {
  std::vector<std::string_view> names;
  for (const KindName& entry : kKindNames) names.push_back(entry.name);
  return names;
}

std::vector<std::string_view> predefined_names() {
  std::vector<std::string_view> names;
  for (const PredefinedName& entry : kPredefinedNames) names.push_back(entry.name);
  return names;
}

std::optional<PredefinedItem> predefined_named(std::string_view name) {
  for (const PredefinedName& entry : kPredefinedNames) {
    if (entry.name == name) return entry.item;
  }
  return std::nullopt;
}

base::Result<Accelerator> parse_accelerator(const std::string& text) {
  Accelerator accelerator;
  accelerator.text = text;
  gtk_accelerator_parse(text.c_str(), &accelerator.key, &accelerator.modifiers);
  // GTK reports text it cannot parse by a key of 0. The second test also turns down text that
  // parses but names a key GTK does not accept as an accelerator, such as a modifier key alone.
  if (accelerator.key == 0 || !gtk_accelerator_valid(accelerator.key, accelerator.modifiers)) {
    return base::err("invalid accelerator `" + text + "`");
  }
  return accelerator;
}

MenuViewPlace::MenuViewPlace(std::weak_ptr<AppHandle::Core> app, std::string window_label, GtkAccelGroup* accelerators)
    : app(std::move(app)), window_label(std::move(window_label)), accelerators(accelerators) {}

// Drops the reference that the creator handed over with the constructor, so a caller must not
// release the group itself.
MenuViewPlace::~MenuViewPlace() {
  if (accelerators != nullptr) g_object_unref(accelerators);
}

base::Result<std::shared_ptr<MenuNode>> MenuNode::make(MenuKind kind, Options options,
                                                       std::shared_ptr<std::atomic<std::size_t>> live) {
  // The constructor adds to the count and the destructor takes away, so with 4095 nodes alive one
  // more is made, and with 4096 the call fails until one of them dies. Checking and counting are
  // separate steps, which relies on all calls coming from one thread.
  if (live->load() >= kMaxMenuNodes) {
    return base::err("too many menus and menu items: the application holds at most " + std::to_string(kMaxMenuNodes));
  }
  // The constructor is private, so std::make_shared cannot reach it. The node has to be owned by a
  // shared_ptr from the start, because building views and inserting items call weak_from_this and
  // shared_from_this.
  return std::shared_ptr<MenuNode>(new MenuNode(kind, std::move(options), std::move(live)));
}

MenuNode::MenuNode(MenuKind kind, Options options, std::shared_ptr<std::atomic<std::size_t>> live)
    : kind_(kind), options_(std::move(options)), live_(std::move(live)) {
  live_->fetch_add(1);
}

MenuNode::~MenuNode() { live_->fetch_sub(1); }

base::Status MenuNode::insert(std::size_t position, const std::vector<std::shared_ptr<MenuNode>>& items) {
  if (!holds_items()) return base::err(std::string("only a menu or a submenu holds items"));
  if (position > items_.size()) {
    return base::err("position " + std::to_string(position) + " is beyond the " + std::to_string(items_.size()) +
                     " items of the menu");
  }
  // The whole list is checked before anything changes, so a bad last item leaves neither the model
  // nor a view half updated.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    if (item->kind_ == MenuKind::Menu) return base::err(std::string("a menu cannot be an item of another menu"));
    // Walks from this node up to the root. Meeting the item on the way means it is this node or
    // one of its ancestors, and inserting it would close a cycle that find and build_item would
    // follow without end.
    for (auto up = shared_from_this(); up != nullptr; up = up->parent_.lock()) {
      if (up == item) return base::err(std::string("a submenu cannot be put inside itself"));
    }
    // Looks for the same item earlier in this very list, which the parent test cannot see because
    // no parent is set yet: for {a, b, a} the third entry is refused.
    bool twice = std::find(items.begin(), items.begin() + std::ptrdiff_t(i), item) != items.begin() + std::ptrdiff_t(i);
    if (!item->parent_.expired() || twice) {
      return base::err("menu item `" + item->id() + "` is already in a menu; remove it there first");
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& item = items[i];
    // Inserting x and y at position 1 puts them at 1 and 2. The same index serves the GTK shell,
    // as each item has exactly one widget in each view of its menu.
    std::size_t at = position + i;
    items_.insert(items_.begin() + std::ptrdiff_t(at), item);
    item->parent_ = weak_from_this();
    for (const View& view : std::vector<View>(views_)) {
      gtk_menu_shell_insert(shell_of(view), item->build_item(view.place), int(at));
    }
  }
  return {};
}

std::shared_ptr<MenuNode> MenuNode::remove_at(std::size_t position) {
  if (position >= items_.size()) return nullptr;
  auto item = items_[position];
  items_.erase(items_.begin() + std::ptrdiff_t(position));
  // With its parent cleared, the item can be inserted again, here or in another menu.
  item->parent_.reset();
  for (const View& view : std::vector<View>(views_)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell_of(view)));
    if (auto* widget = static_cast<GtkWidget*>(g_list_nth_data(children, guint(position)))) {
      // Destroying the widget runs the item's on_destroy, which drops the matching view record.
      // The local `item` keeps the node alive meanwhile, even if the menu was its last owner.
      gtk_widget_destroy(widget);
    }
    // Frees the list alone; the widgets in it belong to the container.
    g_list_free(children);
  }
  return item;
}

// Matches by identity, not by id, and looks at direct items only.
bool MenuNode::remove(const MenuNode& item) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == &item) return remove_at(i) != nullptr;
  }
  return false;
}

// Searches depth first and leaves out this node itself. With duplicate ids, a match inside the
// first submenu therefore wins over a later item at the top level.
std::shared_ptr<MenuNode> MenuNode::find(std::string_view id) const {
  for (const auto& item : items_) {
    if (item->id() == id) return item;
    if (auto inner = item->find(id)) return inner;
  }
  return nullptr;
}

void MenuNode::set_text(std::string text) {
  options_.text = std::move(text);
  for (const View& view : views_) {
    if (GtkWidget* label = label_of(view.widget)) gtk_label_set_text(GTK_LABEL(label), options_.text.c_str());
  }
}

void MenuNode::set_enabled(bool enabled) {
  options_.enabled = enabled;
  for (const View& view : views_) gtk_widget_set_sensitive(view.widget, enabled);
}

void MenuNode::set_checked(bool checked) {
  options_.checked = checked;
  // Other kinds store the flag without showing it; their widgets are not check items, so the cast
  // below would be wrong for them.
  if (kind_ != MenuKind::Check) return;
  // Setting the mark makes GTK emit "activate" and "toggled" as if the user had clicked. While
  // this flag is up, activated and toggled return at once; without it each synced view would send
  // a "menu" event of its own.
  syncing_ = true;
  for (const View& view : views_) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(view.widget), checked);
  syncing_ = false;
}

void MenuNode::set_accelerator(std::optional<Accelerator> accelerator) {
  // Runs before the new value is stored, because each view needs the old accelerator to undo its
  // binding.
  for (const View& view : views_) show_accelerator(view.widget, *view.place, options_.accelerator, accelerator);
  options_.accelerator = std::move(accelerator);
}

void MenuNode::set_icon(std::shared_ptr<const RgbaImage> icon) {
  options_.icon = std::move(icon);
  for (const View& view : views_) show_icon(image_of(view.widget), options_.icon);
}

// Meant for a Menu node: shell_of takes a Menu's tracked widget for the shell itself, but a
// Submenu's for the menu item that holds the shell. The returned widget has no parent yet; the
// caller must pack or attach it.
GtkWidget* MenuNode::build_shell(const std::shared_ptr<MenuViewPlace>& place, bool bar) {
  GtkWidget* shell = bar ? gtk_menu_bar_new() : gtk_menu_new();
  for (const auto& item : items_) gtk_menu_shell_append(GTK_MENU_SHELL(shell), item->build_item(place));
  track(shell, place);
  // A popup menu is shown by popping it up; its items are shown already.
  if (bar) gtk_widget_show(shell);
  return shell;
}

// Builds the widget for one item, and through recursion for all that a submenu holds, from the
// current options. Later changes reach it through the view recorded by track.
GtkWidget* MenuNode::build_item(const std::shared_ptr<MenuViewPlace>& place) {
  if (kind_ == MenuKind::Predefined && options_.predefined == PredefinedItem::Separator) {
    GtkWidget* separator = gtk_separator_menu_item_new();
    track(separator, place);
    gtk_widget_show(separator);
    return separator;
  }
  GtkWidget* item = kind_ == MenuKind::Check ? gtk_check_menu_item_new() : gtk_menu_item_new();
  GtkWidget* label = gtk_accel_label_new(options_.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
  g_object_set_data(G_OBJECT(item), "tovik-label", label);
  if (kind_ == MenuKind::Icon) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* image = gtk_image_new();
    g_object_set_data(G_OBJECT(item), "tovik-image", image);
    show_icon(image, options_.icon);
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
  } else {
    gtk_container_add(GTK_CONTAINER(item), label);
  }
  gtk_widget_set_sensitive(item, options_.enabled);
  if (kind_ == MenuKind::Check) {
    // Comes before the signal handlers are connected, so an item that starts out checked does not
    // report a choice.
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), options_.checked);
  }
  show_accelerator(item, *place, std::nullopt, options_.accelerator);
  if (kind_ == MenuKind::Submenu) {
    GtkWidget* submenu = gtk_menu_new();
    // Inner items share the same place, so an activation at any depth is credited to the same
    // window.
    for (const auto& inner : items_) gtk_menu_shell_append(GTK_MENU_SHELL(submenu), inner->build_item(place));
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
  } else {
    // Set up before the item is tracked, so that it never fires for an item
    // whose view is gone.
    auto* self = new std::weak_ptr<MenuNode>(weak_from_this());
    auto* where = new std::shared_ptr<MenuViewPlace>(place);
    // The place is tied to the item's lifetime, since on_activate reads it from there. The
    // closures hold the node weakly instead, so a widget does not keep a removed node alive.
    g_object_set_data_full(G_OBJECT(item), "tovik-place", where,
                           [](gpointer data) { delete static_cast<std::shared_ptr<MenuViewPlace>*>(data); });
    g_signal_connect_data(
        item, "activate", G_CALLBACK(on_activate), self,
        [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<MenuNode>*>(data); }, GConnectFlags(0));
    if (kind_ == MenuKind::Check) {
      g_signal_connect_data(
          item, "toggled", G_CALLBACK(on_toggled), new std::weak_ptr<MenuNode>(weak_from_this()),
          [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<MenuNode>*>(data); }, GConnectFlags(0));
    }
  }
  track(item, place);
  gtk_widget_show_all(item);
  return item;
}

// The view keeps a bare widget pointer without a reference. The "destroy" handler connected here
// is what stops later setters from touching a dead widget.
void MenuNode::track(GtkWidget* widget, const std::shared_ptr<MenuViewPlace>& place) {
  views_.push_back(View{widget, place});
  g_signal_connect_data(
      widget, "destroy", G_CALLBACK(on_destroy), new std::weak_ptr<MenuNode>(weak_from_this()),
      [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<MenuNode>*>(data); }, GConnectFlags(0));
}

// Valid for nodes that hold items; another kind's widget is a plain menu item and no shell.
GtkMenuShell* MenuNode::shell_of(const View& view) const {
  if (kind_ == MenuKind::Submenu) return GTK_MENU_SHELL(gtk_menu_item_get_submenu(GTK_MENU_ITEM(view.widget)));
  return GTK_MENU_SHELL(view.widget);
}

void MenuNode::activated(const MenuViewPlace& place) {
  // GTK activates a check item whose mark is set; that is no choice of the
  // user's.
  if (syncing_) return;
  auto app = place.app.lock();
  if (!app) return;
  if (kind_ == MenuKind::Predefined) {
    // The window is looked up by label at the time of use, so a view that outlives its window or
    // the application does nothing.
    auto window = app->windows.find(place.window_label);
    if (window && window->alive.load() && window->window != nullptr) run_predefined(options_.predefined, *app, *window);
    return;
  }
  // Reads the id now, so a set_id made after the view was built takes effect without rebuilding
  // it.
  deliver_event(*app, "menu", nlohmann::json(options_.id), place.window_label);
}

// GTK has already flipped this widget, so set_checked changes the stored flag and the other views.
// It also brings up syncing_, which keeps those views' own signals from coming back here.
void MenuNode::toggled(GtkCheckMenuItem* widget) {
  if (syncing_) return;
  // The user toggled one view: the model and the other views follow it.
  set_checked(gtk_check_menu_item_get_active(widget));
}

void MenuNode::on_activate(GtkMenuItem* item, gpointer data) {
  // The lock holds the node for the length of the call, so it survives even if the action drops
  // its last other owner.
  auto node = static_cast<std::weak_ptr<MenuNode>*>(data)->lock();
  auto* place = static_cast<std::shared_ptr<MenuViewPlace>*>(g_object_get_data(G_OBJECT(item), "tovik-place"));
  if (node && place != nullptr) node->activated(**place);
}

void MenuNode::on_toggled(GtkCheckMenuItem* item, gpointer data) {
  if (auto node = static_cast<std::weak_ptr<MenuNode>*>(data)->lock()) node->toggled(item);
}

// If the node died first, its view list went with it and there is nothing to take out.
void MenuNode::on_destroy(GtkWidget* widget, gpointer data) {
  auto node = static_cast<std::weak_ptr<MenuNode>*>(data)->lock();
  if (!node) return;
  auto& views = node->views_;
  views.erase(std::remove_if(views.begin(), views.end(), [&](const View& view) { return view.widget == widget; }),
              views.end());
}

void set_window_menu(WebviewWindow::Record& window, const std::shared_ptr<MenuNode>& menu) {
  GtkWindow* gwindow = GTK_WINDOW(window.window);
  if (window.window_menu) {
    // The old bar goes before the new one is built, which also clears its views from the old menu.
    // Showing the same menu again therefore leaves it with one view for this window, not two.
    gtk_widget_destroy(window.window_menu->bar);
    // The old WindowMenu still holds its place here, and the place holds the group; that record
    // must not be replaced before this call.
    gtk_window_remove_accel_group(gwindow, window.window_menu->place->accelerators);
  }
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_window_add_accel_group(gwindow, accelerators);
  auto place = std::make_shared<MenuViewPlace>(window.app, window.label, accelerators);
  GtkWidget* bar = menu->build_shell(place, true);
  gtk_box_pack_start(GTK_BOX(window.layout), bar, FALSE, FALSE, 0);
  // Packing adds the bar after the existing children, so it is moved to index 0 to stand at the
  // top.
  gtk_box_reorder_child(GTK_BOX(window.layout), bar, 0);
  window.window_menu = std::make_shared<WindowMenu>(WindowMenu{menu, bar, place});
}

// Returns as soon as the popup has been requested, without waiting for a choice; a chosen item
// reports later through activated.
base::Status popup_menu(WebviewWindow::Record& window, const std::shared_ptr<MenuNode>& menu,
                        std::optional<std::pair<double, double>> at) {
  GdkWindow* gdk = gtk_widget_get_window(window.window);
  if (gdk == nullptr || !gtk_widget_get_visible(window.window)) {
    return base::err("window `" + window.label + "` is not shown");
  }
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window.window));
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (!at) {
    double x = 0, y = 0;
    // Gives the position relative to the window, the same coordinates a caller passes in `at`.
    // Without a pointer device the popup opens at 0, 0.
    if (pointer != nullptr) gdk_window_get_device_position_double(gdk, pointer, &x, &y, nullptr);
    at.emplace(x, y);
  }
  // No accelerator group: binding the keys again for a short-lived popup is avoided, and
  // show_accelerator just displays them.
  auto place = std::make_shared<MenuViewPlace>(window.app, window.label, nullptr);
  GtkWidget* popup = menu->build_shell(place, false);
  // The popup keeps its menu alive until it is gone.
  g_object_set_data_full(G_OBJECT(popup), "tovik-menu", new std::shared_ptr<MenuNode>(menu),
                         [](gpointer data) { delete static_cast<std::shared_ptr<MenuNode>*>(data); });
  gtk_menu_attach_to_widget(GTK_MENU(popup), window.window, nullptr);
  // Gone once it is hidden, after the chosen item (if any) has been activated.
  g_signal_connect(popup, "hide", G_CALLBACK(+[](GtkWidget* shell, gpointer) {
                     // The idle source owns a reference to the popup, so the pointer stays valid
                     // even if something else destroys the widget before the callback runs;
                     // g_object_unref releases it when the source is removed.
                     g_idle_add_full(
                         G_PRIORITY_DEFAULT_IDLE,
                         [](gpointer data) -> gboolean {
                           gtk_widget_destroy(GTK_WIDGET(data));
                           return G_SOURCE_REMOVE;
                         },
                         g_object_ref(shell), g_object_unref);
                   }),
                   nullptr);
  // GTK takes its grab for the popup from the event that asked for it; a
  // page's call has none, so it gets one of the pointer, now.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  // gdk_event_free releases the event's window, so the event needs a reference of its own.
  trigger->button.window = GDK_WINDOW(g_object_ref(gdk));
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 1;
  if (pointer != nullptr) gdk_event_set_device(trigger, pointer);
  // A rectangle of one unit stands for the point, with fractions cut off: 10.7, 20.2 becomes 10,
  // 20. Using the north-west corner of both the rectangle and the menu puts the menu's top left
  // corner there.
  GdkRectangle rect{int(at->first), int(at->second), 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(popup), gdk, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
  gdk_event_free(trigger);
  return {};
}

}  // namespace tovik::shell
