/*
 * Builds menus out of nodes that pages know by resource number, changes them, and shows them as
 * menu bars or popups. A command first turns its `rid` into a node of a fitting kind, then reads
 * its other arguments, and only then acts on the node. Nodes go back to the page through describe,
 * which makes sure each has a number in the application's resource table. Errors travel as results
 * and are answered at the first one met.
 */
#include "window-shell/gtk/commands/menu_commands.h"

#include <array>
#include <utility>

#include "window-shell/core/json_reader.h"
#include "window-shell/gtk/commands/resource_commands.h"
#include "window-shell/gtk/commands/target_window.h"
#include "window-shell/gtk/menu_model.h"

namespace tovik::shell {
namespace {

using nlohmann::json;
using NodeRef = std::shared_ptr<MenuNode>;

// Checks only that the number stands for some menu node; commands that need a certain kind go
// through node_of_kind.
base::Result<NodeRef> node_at(const Invoke& call, ResourceId rid) {
  return resources_of(call).get_as<MenuNode>(rid, "a menu or menu item");
}

// The key can be changed because `remove` names two nodes, the menu under `rid` and the item under
// `item`.
base::Result<NodeRef> node_of(const Invoke& call, std::string_view key = "rid") {
  auto rid = args::required_u32(call, key);
  if (!rid) return base::err(rid.error());
  return node_at(call, *rid);
}

// The node under `rid` when it is of one of `kinds`; else "resource id {}
// is not {what}".
base::Result<NodeRef> node_of_kind(const Invoke& call, std::initializer_list<MenuKind> kinds, std::string_view what) {
  auto rid = args::required_u32(call, "rid");
  if (!rid) return base::err(rid.error());
  auto node = node_at(call, *rid);
  if (!node) return node;
  for (MenuKind kind : kinds) {
    if ((*node)->kind() == kind) return node;
  }
  // Reached when the number holds a node of another kind. If 7 is a normal item and a container is
  // wanted, the text is "resource id 7 is not a menu or submenu".
  return base::err("resource id " + std::to_string(*rid) + " is not " + std::string(what));
}

// The commands that add, remove, list or find items start here, so they work on a submenu just as
// on a top menu.
base::Result<NodeRef> container_of(const Invoke& call) {
  return node_of_kind(call, {MenuKind::Menu, MenuKind::Submenu}, "a menu or submenu");
}

// A submenu passes both here and in container_of, since it holds items and is itself an item; a
// top menu passes only there.
base::Result<NodeRef> item_of(const Invoke& call) {
  return node_of_kind(call,
                      {MenuKind::Submenu, MenuKind::Normal, MenuKind::Check, MenuKind::Icon, MenuKind::Predefined},
                      "a menu item");
}

// {rid, id, kind} of a node, under its number in the table; a node the page
// had closed gets a number again, so that every number answered is usable.
CommandAnswer describe(const Invoke& call, const NodeRef& node) {
  auto& table = resources_of(call);
  auto rid = table.id_of(node.get());
  // Describing a node can add to the table, so even commands that only read, such as `items` and
  // `get`, can fail with the table's error.
  if (!rid) {
    auto added = table.add(node);
    if (!added) return base::err(added.error());
    rid = *added;
  }
  return json{{"rid", *rid}, {"id", node->id()}, {"kind", std::string(name_of(node->kind()))}};
}

// Puts a node into the table and gives it its number as id when it has none.
CommandAnswer hold(const Invoke& call, const NodeRef& node) {
  auto rid = resources_of(call).add(node);
  if (!rid) return base::err(rid.error());
  // The number exists only after add, so the id is filled in afterwards: a node stored as 12
  // without an id gets the id "12". An id given as an empty text counts as none.
  if (node->id().empty()) node->set_id(std::to_string(*rid));
  return describe(call, node);
}

// The image an `icon` value names (a number), or null for none. `field`
// names it inside an object argument ("icon: "), empty at the top.
base::Result<std::shared_ptr<const RgbaImage>> icon_from(const Invoke& call, const json& value, std::string_view key,
                                                         std::string_view field = "") {
  // No icon is a success with a null pointer, not an error; set_icon relies on this to take an
  // icon away.
  if (value.is_null()) return std::shared_ptr<const RgbaImage>();
  auto rid = json_reader::read_u32(value);
  // With the field "icon: " the text points into the `options` object; with an empty field the key
  // alone says where the value was.
  if (!rid) return base::err(args::invalid_args_text(call, key, std::string(field) + rid.error()));
  auto image = resources_of(call).get_as<RgbaImage>(*rid, "an image");
  if (!image) return base::err(image.error());
  return std::shared_ptr<const RgbaImage>(*image);
}

// The numbers of an `items` argument as the nodes they stand for; `field` as
// for icon_from().
base::Result<std::vector<NodeRef>> nodes_from(const Invoke& call, const json& value, std::string_view key,
                                              std::string_view field = "") {
  if (!value.is_array()) {
    return base::err(args::invalid_args_text(
        call, key, std::string(field) + "invalid type: " + json_reader::describe(value) + ", expected a sequence"));
  }
  std::vector<NodeRef> nodes;
  for (const json& element : value) {
    // The first bad number ends the reading with an error, so callers get the complete list or
    // none of it. Order and repeated numbers are kept as given.
    auto rid = json_reader::read_u32(element);
    if (!rid) return base::err(args::invalid_args_text(call, key, std::string(field) + rid.error()));
    auto node = node_at(call, *rid);
    if (!node) return base::err(node.error());
    nodes.push_back(*node);
  }
  return nodes;
}

// One field of the `options` object, read by `read`; absent or null gives
// nothing.
template <class T, class Read>
base::Result<std::optional<T>> option(const Invoke& call, const json& options, const char* name, Read read) {
  // There are three outcomes: an error when the value cannot be read, an empty optional when there
  // is none, and otherwise the value. Callers must test the result before they look into the
  // optional.
  auto it = options.find(name);
  if (it == options.end() || it->is_null()) return std::optional<T>();
  auto value = read(*it);
  if (!value) return base::err(args::invalid_args_text(call, "options", std::string(name) + ": " + value.error()));
  return std::optional<T>(std::move(*value));
}

// The label for a predefined item whose text was not given. There is no default case, so a
// compiler can warn when a new enumerator is left out; the return after the switch covers values
// outside the enumeration.
const char* default_text(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::Separator:
      return "";
    case PredefinedItem::Copy:
      return "Copy";
    case PredefinedItem::Cut:
      return "Cut";
    case PredefinedItem::Paste:
      return "Paste";
    case PredefinedItem::SelectAll:
      return "Select All";
    case PredefinedItem::Undo:
      return "Undo";
    case PredefinedItem::Redo:
      return "Redo";
    case PredefinedItem::Minimize:
      return "Minimize";
    case PredefinedItem::Maximize:
      return "Maximize";
    case PredefinedItem::Fullscreen:
      return "Fullscreen";
    case PredefinedItem::Hide:
      return "Hide";
    case PredefinedItem::CloseWindow:
      return "Close Window";
    case PredefinedItem::Quit:
      return "Quit";
    case PredefinedItem::About:
      return "About";
  }
  return "";
}

// Each node this group makes goes through here and is given the application's one `menu_nodes`,
// whichever window asked for it.
base::Result<NodeRef> make_node(const Invoke& call, MenuKind kind, MenuNode::Options options) {
  return MenuNode::make(kind, std::move(options), call.webview.record()->app->menu_nodes);
}

// new {kind, options?}: options {id, text, enabled, checked, accelerator,
// icon, item, items}.
CommandAnswer new_node(const Invoke& call) {
  auto kind_name = args::required_text(call, "kind");
  if (!kind_name) return base::err(kind_name.error());
  auto kind = menu_kind_named(*kind_name);
  if (!kind)
    return base::err(
        args::invalid_args_text(call, "kind", json_reader::unknown_variant(*kind_name, menu_kind_names())));
  auto given = args::optional_json(call, "options");
  if (!given) return base::err(given.error());
  // Without options the object is empty, and each field below falls back to its default: enabled,
  // not checked, and no id, text, accelerator or icon.
  json options = given->value_or(json::object());
  if (!options.is_object()) {
    return base::err(args::invalid_args_text(call, "options",
                                             "invalid type: " + json_reader::describe(options) + ", expected a map"));
  }
  MenuNode::Options made;
  // The simple fields are all read before any is used, and for every kind. A `checked` that cannot
  // be read is refused even for a node that is not a check item.
  auto id = option<std::string>(call, options, "id", json_reader::read_string);
  if (!id) return base::err(id.error());
  auto text = option<std::string>(call, options, "text", json_reader::read_string);
  if (!text) return base::err(text.error());
  auto enabled = option<bool>(call, options, "enabled", json_reader::read_bool);
  if (!enabled) return base::err(enabled.error());
  auto checked = option<bool>(call, options, "checked", json_reader::read_bool);
  if (!checked) return base::err(checked.error());
  auto accelerator = option<std::string>(call, options, "accelerator", json_reader::read_string);
  if (!accelerator) return base::err(accelerator.error());
  auto item = option<std::string>(call, options, "item", json_reader::read_string);
  if (!item) return base::err(item.error());
  made.id = id->value_or("");
  made.text = text->value_or("");
  made.enabled = enabled->value_or(true);
  made.checked = checked->value_or(false);
  // An accelerator that is absent or null is skipped, while an empty text still goes to the
  // parser, whose error is answered.
  if (*accelerator) {
    auto parsed = parse_accelerator(**accelerator);
    if (!parsed) return base::err(parsed.error());
    made.accelerator = std::move(*parsed);
  }
  // A null icon is let through to icon_from, which turns it into no icon.
  if (options.contains("icon")) {
    auto icon = icon_from(call, options["icon"], "options", "icon: ");
    if (!icon) return base::err(icon.error());
    made.icon = std::move(*icon);
  }
  if (*kind == MenuKind::Predefined) {
    // The empty text stands in for a missing `item` only so that the lookup can run; its result is
    // not used until the next check has ruled that case out.
    auto predefined = predefined_named(item->value_or(""));
    if (!*item) return base::err(args::invalid_args_text(call, "options", "item: missing field `item`"));
    if (!predefined) {
      return base::err(args::invalid_args_text(call, "options",
                                               "item: " + json_reader::unknown_variant(**item, predefined_names())));
    }
    made.predefined = *predefined;
    // Tests whether a text was given, not whether it is empty. A Copy item without `text` is
    // labelled "Copy", and one with an empty `text` keeps the empty label.
    if (!*text) made.text = default_text(*predefined);
  }
  std::vector<NodeRef> items;
  if (options.contains("items") && !options["items"].is_null()) {
    // All child numbers are resolved before the node is made, so a wrong one fails the command
    // before anything is built.
    auto nodes = nodes_from(call, options["items"], "options", "items: ");
    if (!nodes) return base::err(nodes.error());
    items = std::move(*nodes);
  }
  auto node = make_node(call, *kind, std::move(made));
  if (!node) return base::err(node.error());
  // The children go in before hold stores the node, so a refused insert leaves no entry for it in
  // the table.
  if (!items.empty()) {
    auto put = (*node)->insert(0, items);
    if (!put) return base::err(put.error());
  }
  // From here on the page can reach the node by number; a node without an id gets that number as
  // its id as well.
  return hold(call, *node);
}

// Where append, prepend and insert put their items.
enum class Where { End, Start, Position };

// The place is fixed at compile time, so `append`, `prepend` and `insert` share one body, and only
// `insert` reads a `position`.
template <Where where>
CommandAnswer add_items(const Invoke& call) {
  auto menu = container_of(call);
  if (!menu) return base::err(menu.error());
  auto given = args::required_json(call, "items");
  if (!given) return base::err(given.error());
  auto items = nodes_from(call, *given, "items");
  if (!items) return base::err(items.error());
  // Zero is the place for `prepend`. For `append` it becomes the present count: with three items
  // in the menu, the new ones go in at 3.
  std::size_t position = 0;
  if constexpr (where == Where::End) position = (*menu)->items().size();
  if constexpr (where == Where::Position) {
    auto at = args::required_u64(call, "position");
    if (!at) return base::err(at.error());
    position = std::size_t(*at);
  }
  auto put = (*menu)->insert(position, *items);
  if (!put) return base::err(put.error());
  return json(nullptr);
}

CommandAnswer remove(const Invoke& call) {
  auto menu = container_of(call);
  if (!menu) return base::err(menu.error());
  auto item = node_of(call, "item");
  if (!item) return base::err(item.error());
  // The error names the item by its id and not by the number the page sent.
  if (!(*menu)->remove(**item)) return base::err("menu item `" + (*item)->id() + "` is not in this menu");
  return json(nullptr);
}

CommandAnswer remove_at(const Invoke& call) {
  auto menu = container_of(call);
  if (!menu) return base::err(menu.error());
  auto position = args::required_u64(call, "position");
  if (!position) return base::err(position.error());
  auto removed = (*menu)->remove_at(std::size_t(*position));
  // Nothing at that position is answered with null, not with an error.
  if (!removed) return json(nullptr);
  // The removed item is described, so the page has a number for it and can put it into another
  // menu.
  return describe(call, removed);
}

CommandAnswer items(const Invoke& call) {
  auto menu = container_of(call);
  if (!menu) return base::err(menu.error());
  json answer = json::array();
  for (const auto& item : (*menu)->items()) {
    auto described = describe(call, item);
    // One item that cannot be described fails the whole answer; the page does not get a shortened
    // list.
    if (!described) return described;
    answer.push_back(std::move(*described));
  }
  return answer;
}

CommandAnswer get(const Invoke& call) {
  auto menu = container_of(call);
  if (!menu) return base::err(menu.error());
  auto id = args::required_text(call, "id");
  if (!id) return base::err(id.error());
  auto found = (*menu)->find(*id);
  // An id that is not found answers null, whereas a wrong `rid` is an error.
  if (!found) return json(nullptr);
  return describe(call, found);
}

// Popups and menu bars take only a top menu; a submenu is refused here although container_of
// accepts it.
base::Result<NodeRef> top_menu_of(const Invoke& call) { return node_of_kind(call, {MenuKind::Menu}, "a menu"); }

// popup {rid, label?, at?: {x, y}}: at in physical pixels within the window.
CommandAnswer popup(const Invoke& call) {
  auto menu = top_menu_of(call);
  if (!menu) return base::err(menu.error());
  auto at = args::optional_json(call, "at");
  if (!at) return base::err(at.error());
  // The window comes from the optional `label` argument, and without one it is the calling page's
  // own.
  auto window = target_window(call);
  if (!window) return base::err(window.error());
  // Stays empty when `at` is absent, and popup_menu is then given no position.
  std::optional<std::pair<double, double>> where;
  if (*at) {
    const json& point = **at;
    double xy[2] = {0, 0};
    const char* names[2] = {"x", "y"};
    for (int i = 0; i < 2; ++i) {
      // An `at` that is not an object is reported like an empty one, as a missing `x`. The object
      // test comes first because find must not be relied on for other json types.
      auto it = point.is_object() ? point.find(names[i]) : point.end();
      if (!point.is_object() || it == point.end()) {
        return base::err(args::invalid_args_text(call, "at", "missing field `" + std::string(names[i]) + "`"));
      }
      auto value = json_reader::read_f64(*it);
      if (!value) return base::err(args::invalid_args_text(call, "at", std::string(names[i]) + ": " + value.error()));
      xy[i] = *value;
    }
    // Turns physical pixels into GTK's logical units: {x: 200, y: 100} at scale 2 becomes 100, 50.
    // The division is done in doubles, so odd pixels keep their half.
    double scale = scale_factor_of(**window);
    where.emplace(xy[0] / scale, xy[1] / scale);
  }
  auto popped = popup_menu(**window, *menu, where);
  if (!popped) return base::err(popped.error());
  return json(nullptr);
}

// A menu of the usual submenus, with predefined items.
CommandAnswer create_default(const Invoke& call) {
  struct Section {
    const char* text;
    std::vector<PredefinedItem> items;
  };
  const std::vector<Section> sections = {
      {"File", {PredefinedItem::CloseWindow, PredefinedItem::Quit}},
      {"Edit",
       {PredefinedItem::Undo, PredefinedItem::Redo, PredefinedItem::Separator, PredefinedItem::Cut,
        PredefinedItem::Copy, PredefinedItem::Paste, PredefinedItem::SelectAll}},
      {"View", {PredefinedItem::Fullscreen}},
      {"Window", {PredefinedItem::Minimize, PredefinedItem::Maximize}},
      {"Help", {PredefinedItem::About}},
  };
  auto menu = make_node(call, MenuKind::Menu, {});
  if (!menu) return base::err(menu.error());
  for (const Section& section : sections) {
    MenuNode::Options submenu_options;
    submenu_options.text = section.text;
    auto submenu = make_node(call, MenuKind::Submenu, std::move(submenu_options));
    if (!submenu) return base::err(submenu.error());
    // Options are built directly here and not read from a page, so the label that new_node would
    // fill in must be set by hand.
    for (PredefinedItem predefined : section.items) {
      MenuNode::Options options;
      options.text = default_text(predefined);
      options.predefined = predefined;
      auto item = make_node(call, MenuKind::Predefined, std::move(options));
      if (!item) return base::err(item.error());
      (void)(*submenu)->insert((*submenu)->items().size(), {*item});
    }
    (void)(*menu)->insert((*menu)->items().size(), {*submenu});
  }
  // Only the top menu is stored now. Its submenus and their items get numbers later, when `items`
  // or `get` describes them.
  return hold(call, *menu);
}

CommandAnswer set_as_window_menu(const Invoke& call) {
  auto menu = top_menu_of(call);
  if (!menu) return base::err(menu.error());
  auto window = target_window(call);
  if (!window) return base::err(window.error());
  // Changes this one window and leaves the application's own `app_menu` as it was.
  set_window_menu(**window, *menu);
  return json(nullptr);
}

CommandAnswer set_as_app_menu(const Invoke& call) {
  auto menu = top_menu_of(call);
  if (!menu) return base::err(menu.error());
  auto& app = *call.webview.record()->app;
  // The shared pointer kept here holds the menu for the application, even after the page closes
  // its number.
  app.app_menu = *menu;
  for (const auto& record : app.windows.all()) {
    // Every live window gets the menu, including one that was given its own by set_as_window_menu
    // before. Records without a GTK window are passed over.
    if (record->alive.load() && record->window != nullptr) set_window_menu(*record, *menu);
  }
  return json(nullptr);
}

// macOS's application menu roles; GTK has nothing of the kind.
CommandAnswer macos_only(const Invoke& call) {
  // The number is still checked, so a wrong one is an error here too; a proper submenu is accepted
  // and nothing changes.
  auto submenu = node_of_kind(call, {MenuKind::Submenu}, "a submenu");
  if (!submenu) return base::err(submenu.error());
  return json(nullptr);
}

// Works for every kind but a top menu, as do the other commands that go through item_of.
CommandAnswer text(const Invoke& call) {
  auto item = item_of(call);
  if (!item) return base::err(item.error());
  return json((*item)->text());
}

CommandAnswer set_text(const Invoke& call) {
  auto item = item_of(call);
  if (!item) return base::err(item.error());
  auto text = args::required_text(call, "text");
  if (!text) return base::err(text.error());
  (*item)->set_text(std::move(*text));
  return json(nullptr);
}

CommandAnswer is_enabled(const Invoke& call) {
  auto item = item_of(call);
  if (!item) return base::err(item.error());
  return json((*item)->enabled());
}

CommandAnswer set_enabled(const Invoke& call) {
  auto item = item_of(call);
  if (!item) return base::err(item.error());
  // Required here, while `new` takes a missing `enabled` as true.
  auto enabled = args::required_bool(call, "enabled");
  if (!enabled) return base::err(enabled.error());
  (*item)->set_enabled(*enabled);
  return json(nullptr);
}

CommandAnswer set_accelerator(const Invoke& call) {
  // Narrower than item_of: a submenu has a text and an enabled state but takes no accelerator.
  auto item = node_of_kind(call, {MenuKind::Normal, MenuKind::Check, MenuKind::Icon, MenuKind::Predefined},
                           "a menu item with an accelerator");
  if (!item) return base::err(item.error());
  auto text = args::optional_text(call, "accelerator");
  if (!text) return base::err(text.error());
  std::optional<Accelerator> accelerator;
  // The text is parsed before the item is touched, so a bad accelerator leaves the old one in
  // place. Without a text the empty optional is set, which clears it.
  if (*text) {
    auto parsed = parse_accelerator(**text);
    if (!parsed) return base::err(parsed.error());
    accelerator = std::move(*parsed);
  }
  (*item)->set_accelerator(std::move(accelerator));
  return json(nullptr);
}

// Reading and setting the mark both go through here, so asking any other kind is an error and not
// a plain false.
base::Result<NodeRef> check_item_of(const Invoke& call) {
  return node_of_kind(call, {MenuKind::Check}, "a check menu item");
}

CommandAnswer is_checked(const Invoke& call) {
  auto item = check_item_of(call);
  if (!item) return base::err(item.error());
  return json((*item)->checked());
}

CommandAnswer set_checked(const Invoke& call) {
  auto item = check_item_of(call);
  if (!item) return base::err(item.error());
  // Sets the state that is given and does not toggle; a missing value is an error, while `new`
  // takes it as false.
  auto checked = args::required_bool(call, "checked");
  if (!checked) return base::err(checked.error());
  (*item)->set_checked(*checked);
  return json(nullptr);
}

CommandAnswer set_icon(const Invoke& call) {
  auto item = node_of_kind(call, {MenuKind::Icon}, "an icon menu item");
  if (!item) return base::err(item.error());
  auto given = args::optional_json(call, "icon");
  if (!given) return base::err(given.error());
  // An absent `icon` becomes a json null, so leaving it out and sending null both remove the icon.
  auto icon = icon_from(call, given->value_or(json()), "icon");
  if (!icon) return base::err(icon.error());
  (*item)->set_icon(std::move(*icon));
  return json(nullptr);
}

// The page's command names with their handlers. All run synchronously, and the two nsapp names
// share one handler because neither does anything here.
constexpr std::array kMenuCommands{
    Command{"new", CommandMode::Sync, new_node},
    Command{"append", CommandMode::Sync, add_items<Where::End>},
    Command{"prepend", CommandMode::Sync, add_items<Where::Start>},
    Command{"insert", CommandMode::Sync, add_items<Where::Position>},
    Command{"remove", CommandMode::Sync, remove},
    Command{"remove_at", CommandMode::Sync, remove_at},
    Command{"items", CommandMode::Sync, items},
    Command{"get", CommandMode::Sync, get},
    Command{"popup", CommandMode::Sync, popup},
    Command{"create_default", CommandMode::Sync, create_default},
    Command{"set_as_app_menu", CommandMode::Sync, set_as_app_menu},
    Command{"set_as_window_menu", CommandMode::Sync, set_as_window_menu},
    Command{"text", CommandMode::Sync, text},
    Command{"set_text", CommandMode::Sync, set_text},
    Command{"is_enabled", CommandMode::Sync, is_enabled},
    Command{"set_enabled", CommandMode::Sync, set_enabled},
    Command{"set_accelerator", CommandMode::Sync, set_accelerator},
    Command{"set_as_windows_menu_for_nsapp", CommandMode::Sync, macos_only},
    Command{"set_as_help_menu_for_nsapp", CommandMode::Sync, macos_only},
    Command{"is_checked", CommandMode::Sync, is_checked},
    Command{"set_checked", CommandMode::Sync, set_checked},
    Command{"set_icon", CommandMode::Sync, set_icon},
};

}  // namespace

// The array is a constant at namespace scope and lives as long as the program, so a table that
// refers to it stays valid.
CommandTable menu_commands() { return kMenuCommands; }

}  // namespace tovik::shell
