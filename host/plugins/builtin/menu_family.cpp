// The "menu" family: native menus and menu items held under ids, popped up on the window
// or shown as its menu bar. An item's clicks reach the page through the channel given
// when it was made, as `{"id": ITEM_ID}`.

#include <algorithm>
#include <set>

#include "builtin/accelerator.hpp"
#include "builtin/families.hpp"
#include "builtin/image_resource.hpp"
#include "builtin/menu_entry.hpp"

namespace vantrel::builtin {
namespace {

using shell::MenuNodeKind;

// One predefined item: the name the page passes as `item`, the native kind it becomes, and the
// text it shows when the page gives none.
struct Predefined {
  std::string_view name;
  MenuNodeKind node;
  std::string_view text;
};
// make_entry searches these rows by exact name. Its failure text and the command table list the
// same names, so a new row means changing both texts.
constexpr Predefined kPredefined[] = {
    {"Separator", MenuNodeKind::separator, ""},
    {"Undo", MenuNodeKind::undo, "Undo"},
    {"Redo", MenuNodeKind::redo, "Redo"},
    {"Cut", MenuNodeKind::cut, "Cut"},
    {"Copy", MenuNodeKind::copy, "Copy"},
    {"Paste", MenuNodeKind::paste, "Paste"},
    {"SelectAll", MenuNodeKind::select_all, "Select All"},
};

// The handlers share one of these through a shared pointer, so what set_as_window_menu stores in
// one call is still there for the next.
struct MenuState {
  std::shared_ptr<ResourceTable> table;
  std::shared_ptr<shell::Desktop> desktop;
  // The menu shown as the window's menu bar stays alive while shown, even when the page
  // has released its id.
  std::shared_ptr<MenuEntry> window_menu;
};

using Entry = std::shared_ptr<MenuEntry>;

// Looks an id up for the calling window as a menu object of whatever kind. The result shares
// ownership, so the entry stays alive while the caller works on it.
std::expected<Entry, std::string> entry(const MenuState& state, const Args& args,
                                        std::uint64_t rid) {
  return state.table->get<MenuEntry>(args.call().caller.window_label, rid, "a menu");
}

// Reads `rid` and narrows entry() to the two kinds that hold children. A failed lookup keeps its
// own error, as the kind is tested only when something was found. The id 7 of a Check fails with
// "resource id 7 is a check menu item, not a menu or submenu".
std::expected<Entry, std::string> container(const MenuState& state, const Args& args) {
  auto found = entry(state, args, args.id("rid"));
  if (found && !(*found)->container())
    return std::unexpected("resource id " + std::to_string(args.id("rid")) + " is a " +
                           std::string((*found)->kind()) + ", not a menu or submenu");
  return found;
}

// Like container(), but the caller chooses the accepted kinds. `what` ends the failure text, so it
// has to describe the same kinds as the list.
std::expected<Entry, std::string> item(const MenuState& state, const Args& args,
                                       const std::vector<MenuKind>& kinds, std::string_view what) {
  auto found = entry(state, args, args.id("rid"));
  if (found && std::ranges::find(kinds, (*found)->menu_kind()) == kinds.end())
    return std::unexpected("resource id " + std::to_string(args.id("rid")) + " is a " +
                           std::string((*found)->kind()) + ", not " + std::string(what));
  return found;
}

// Every kind except `menu`. This matches read_options, which refuses `text` and `enabled` for a
// Menu, so the commands using this list reach just the kinds that can be given those options.
const std::vector<MenuKind> kItems = {MenuKind::submenu, MenuKind::item, MenuKind::check,
                                      MenuKind::icon, MenuKind::predefined};

// The entries the call names in `items`, checked to fit into `menu`: each an item of
// this window, in no menu yet, named once, and not `menu` itself or a menu holding it.
std::expected<std::vector<Entry>, std::string> insertable(const MenuState& state, const Args& args,
                                                          const MenuEntry& menu,
                                                          const std::vector<std::uint64_t>& ids) {
  // Nothing is changed in this function: the entries are only collected, and they are handed back
  // once all ids have passed. One bad id in a list therefore leaves the menu and the other items
  // as they were.
  std::vector<Entry> found;
  std::set<std::uint64_t> seen;
  for (auto rid : ids) {
    auto child = entry(state, args, rid);
    if (!child) return std::unexpected(child.error());
    const auto& c = **child;
    if (c.menu_kind() == MenuKind::menu)
      return std::unexpected("resource id " + std::to_string(rid) +
                             " is a menu, which cannot go inside another; use a submenu");
    // `parent` catches an item placed by an earlier call, `seen` an id repeated in this one. For
    // [5, 5] the parent is still null both times, because only insert_at sets it, and it is the
    // second insert into `seen` that fails.
    if (c.parent != nullptr || !seen.insert(rid).second)
      return std::unexpected("resource id " + std::to_string(rid) + " is already in a menu");
    // Walks from the target menu up to its outermost holder. If submenu A holds submenu B,
    // appending A to B visits B, then A, and fails. Letting it through would close a ring:
    // find_by_id could recurse without end, and the shared pointers would keep each other alive.
    for (const MenuEntry* up = &menu; up != nullptr; up = up->parent)
      if (up == &c)
        return std::unexpected("resource id " + std::to_string(rid) + " cannot go inside itself");
    found.push_back(*child);
  }
  return found;
}

// Expects children that passed insertable() and a position no greater than the child count. The
// native menu, the parent pointer and the child list must change together for each child; take_out
// reverses the same three.
void insert_at(MenuEntry& menu, std::vector<Entry> children, std::size_t position) {
  for (auto& child : children) {
    menu.node->insert(*child->node, position);
    child->parent = &menu;
    menu.children.insert(menu.children.begin() + static_cast<std::ptrdiff_t>(position), child);
    // Moving on by one keeps the given order: X and Y put at 1 into [A, B] give [A, X, B], then
    // [A, X, Y, B].
    ++position;
  }
}

// Searches depth first in menu order, testing a child before that child's own children. Nothing
// stops two items from having the same id, so the first match wins, and one inside an earlier
// submenu comes before a later direct child. The starting menu's own id is not tested. The pointer
// is borrowed from the tree and is null when nothing matches.
const MenuEntry* find_by_id(const MenuEntry& menu, const std::string& id) {
  for (const auto& child : menu.children) {
    if (child->id == id) return child.get();
    if (const auto* deeper = find_by_id(*child, id)) return deeper;
  }
  return nullptr;
}

// Reads `options` of `new` for a kind; every member must be one the kind takes.
struct NewOptions {
  // When unset, make_entry uses the resource id written as text.
  std::optional<std::string> id;
  // When unset, a predefined item takes the text of its kPredefined row and the other kinds get an
  // empty one.
  std::optional<std::string> text;
  bool enabled = true;
  bool checked = false;
  std::optional<std::string> accelerator;
  std::optional<std::uint64_t> icon;
  std::optional<std::string> predefined;
  std::vector<std::uint64_t> items;
};

// Checks types and which options belong to the kind, but does not look up ids or names; make_entry
// does that. The first bad member ends the reading with a failure.
std::expected<NewOptions, std::string> read_options(const Args& args, MenuKind kind) {
  NewOptions options;
  const Json& given = args.raw("options");
  // Null options give the defaults: enabled, unchecked and everything else unset.
  if (given.is_null()) return options;
  auto wrong = [&](const std::string& member, std::string_view expected) {
    return std::unexpected(
        args.invalid("options", "`" + member + "` to be " + std::string(expected)));
  };
  // The branches test the member's name together with the kind, so an option meant for another
  // kind drops to the last branch. `checked` on a MenuItem is thus refused by name instead of
  // being ignored.
  for (const auto& [member, value] : given.items()) {
    const bool container = kind == MenuKind::menu || kind == MenuKind::submenu;
    if (member == "id") {
      if (!value.is_string()) return wrong(member, "a string");
      options.id = value.get<std::string>();
    } else if (member == "text" && kind != MenuKind::menu) {
      if (!value.is_string()) return wrong(member, "a string");
      options.text = value.get<std::string>();
    } else if (member == "enabled" && kind != MenuKind::menu) {
      if (!value.is_boolean()) return wrong(member, "a boolean");
      options.enabled = value.get<bool>();
    } else if (member == "checked" && kind == MenuKind::check) {
      if (!value.is_boolean()) return wrong(member, "a boolean");
      options.checked = value.get<bool>();
    } else if (member == "accelerator" &&
               (kind == MenuKind::item || kind == MenuKind::check || kind == MenuKind::icon)) {
      // Null is accepted and leaves the accelerator unset, the same as leaving the member out.
      if (!value.is_string() && !value.is_null()) return wrong(member, "a string or null");
      if (value.is_string()) options.accelerator = value.get<std::string>();
    } else if (member == "icon" && kind == MenuKind::icon) {
      if (!value.is_number_unsigned() && !value.is_null())
        return wrong(member, "an image id or null");
      if (!value.is_null()) options.icon = value.get<std::uint64_t>();
    } else if (member == "item" && kind == MenuKind::predefined) {
      if (!value.is_string()) return wrong(member, "a string");
      options.predefined = value.get<std::string>();
    } else if (member == "items" && container) {
      // The elements are tested before the conversion below, which would throw on a string and
      // turn a negative number into a huge id.
      if (!value.is_array() ||
          !std::ranges::all_of(value, [](const Json& v) { return v.is_number_unsigned(); }))
        return wrong(member, "an array of ids");
      options.items = value.get<std::vector<std::uint64_t>>();
    } else {
      return std::unexpected("a " + std::string(name_of(kind).page) + " takes no option `" +
                             member + "` (command `new`)");
    }
  }
  return options;
}

// The outer layer says whether the lookup worked, the inner one whether there is an image at all.
// No id is a success with an empty result, which is how a null `icon` comes to mean "no image".
// The pixels are returned by value, not as a reference into the resource.
std::expected<std::optional<shell::RgbaImage>, std::string> icon_of(
    const MenuState& state, const Args& args, std::optional<std::uint64_t> rid) {
  if (!rid) return std::nullopt;
  auto image = state.table->get<ImageResource>(args.call().caller.window_label, *rid, "an image");
  if (!image) return std::unexpected(image.error());
  return (*image)->pixels();
}

// Makes an entry and its native node, holds it under a fresh id, and fills it.
std::expected<Entry, std::string> make_entry(MenuState& state, const Args& args, MenuKind kind,
                                             NewOptions options,
                                             std::optional<host::dispatch::Channel> handler) {
  // The native options are gathered first, and the predefined name, the image and the
  // accelerator's form are all checked before an id is taken or a native node is made.
  shell::MenuNodeOptions native;
  native.enabled = options.enabled;
  native.checked = options.checked;
  switch (kind) {
    case MenuKind::menu: native.kind = MenuNodeKind::menu; break;
    case MenuKind::submenu: native.kind = MenuNodeKind::submenu; break;
    case MenuKind::item: native.kind = MenuNodeKind::item; break;
    case MenuKind::check: native.kind = MenuNodeKind::check; break;
    case MenuKind::icon: native.kind = MenuNodeKind::icon; break;
    case MenuKind::predefined: {
      // read_options lets a Predefined item through without `item`, so its absence has to be
      // caught here.
      if (!options.predefined)
        return std::unexpected(args.invalid("options", "`item` for a Predefined item"));
      auto it = std::ranges::find(kPredefined, *options.predefined, &Predefined::name);
      if (it == std::end(kPredefined))
        return std::unexpected("unknown predefined item `" + *options.predefined +
                               "`: expected Separator, Undo, Redo, Cut, Copy, Paste or SelectAll");
      native.kind = it->node;
      // A text from the page wins over the row's own: Cut reads "Cut" unless `text` says
      // otherwise.
      if (!options.text) options.text = std::string(it->text);
      break;
    }
  }
  auto icon = icon_of(state, args, options.icon);
  if (!icon) return std::unexpected(icon.error());
  native.icon = std::move(*icon);
  std::optional<std::string> accelerator;
  if (options.accelerator) {
    // This checks and converts the page's notation. The native node can still turn the result down
    // further on, so both steps have their own failure.
    auto parsed = toolkit_accelerator(*options.accelerator);
    if (!parsed) return std::unexpected(parsed.error());
    accelerator = *parsed;
  }
  native.text = options.text.value_or("");
  // The number is taken before the entry exists because the default page id is made from it: rid
  // 12 without an `id` option gives the id "12". hold() later files the entry under the same
  // number.
  const auto rid = state.table->next_id();
  std::string id = options.id.value_or(std::to_string(rid));
  // The callback copies the channel and the id instead of holding the entry. The entry owns the
  // node, so a shared pointer back to the entry could keep both alive for good. The copy also has
  // to be taken before the next line moves `id` away.
  if (handler) native.on_activate = [channel = *handler, id] { channel.send({{"id", id}}); };
  auto made = std::make_shared<MenuEntry>(kind, rid, std::move(id));
  // Copied before `native` is moved into the node below. The `text` and `is_enabled` commands
  // answer from these two fields.
  made->text = native.text;
  made->enabled = native.enabled;
  made->node = state.desktop->make_menu_node(std::move(native));
  // On a failure here `made` is simply dropped: it is not in the table yet, so the entry and its
  // node go away together.
  if (accelerator && !made->node->set_accelerator(accelerator))
    return std::unexpected("invalid accelerator `" + *options.accelerator + "`: unknown key");
  // Filling comes last because it changes other entries: a failure in an earlier step leaves the
  // listed items free for another menu. The new entry is not in the table yet, so its own id
  // cannot be among them.
  if (!options.items.empty()) {
    auto children = insertable(state, args, *made, options.items);
    if (!children) return std::unexpected(children.error());
    insert_at(*made, std::move(*children), 0);
  }
  return made;
}

// Second half of making an entry, kept apart so that only a fully made one gets into the table.
// The result is the pair the page receives, for example [12, "save"].
Outcome hold(MenuState& state, const Args& args, const Entry& made) {
  // The entry was given its id when it was made; the table keeps it under that id.
  state.table->put(args.call().caller.window_label, made->rid, made);
  return Json::array({made->rid, made->id});
}

constexpr ArgSpec kRid{"rid", ArgType::id, true, false, "the menu's or item's id"};
constexpr ArgSpec kItemsArg{"items", ArgType::ids, true, false, "the ids of the items, in order"};

}  // namespace

// Built once, on the first call. make_menu_plugin has a handler under each command name listed
// here, so the two have to change together.
const FamilySpec& menu_family() {
  static const FamilySpec spec{
      "menu",
      "Native menus held under ids (release them with `plugin:resources|close`). Kinds: "
      "`Menu` (pops up, or becomes the window's menu bar), `Submenu` (an item that opens a "
      "menu), `MenuItem`, `Check` (an item with a check mark), `Icon` (an item with an "
      "image) and `Predefined` (Separator, Undo, Redo, Cut, Copy, Paste, SelectAll, which "
      "act on the page's edited text). An item description is `{\"rid\", \"id\", \"kind\"}`.",
      {
          {"new",
           {{"kind", ArgType::text, true, false,
             "Menu, Submenu, MenuItem, Check, Icon or Predefined"},
            {"options", ArgType::object, false, true,
             "`id` (the page's name for it; default: its resource id), `text`, `enabled`, "
             "`checked` (Check), `accelerator` (MenuItem, Check, Icon; e.g. \"CmdOrCtrl+S\"), "
             "`icon` (Icon: an image id), `item` (Predefined: its name), `items` (Menu, "
             "Submenu: item ids to put in it)"},
            {"handler", ArgType::channel, false, false,
             "receives `{\"id\": ITEM_ID}` each time the item is picked"}},
           "`[rid, id]`",
           "Makes a menu or an item."},
          {"create_default",
           {},
           "`[rid, id]`",
           "Makes this platform's default menu: an Edit submenu with Undo, Redo, Cut, Copy, "
           "Paste and Select All."},
          {"append", {kRid, kItemsArg}, "null", "Adds items at the end of a menu or submenu."},
          {"prepend", {kRid, kItemsArg}, "null", "Adds items at the start."},
          {"insert",
           {kRid, kItemsArg, {"position", ArgType::integer, true, false, "0 to the item count"}},
           "null",
           "Adds items at a position."},
          {"remove",
           {kRid, {"item", ArgType::id, true, false, "the id of an item in the menu"}},
           "null",
           "Takes an item out of the menu; the item keeps its id."},
          {"remove_at",
           {kRid, {"position", ArgType::integer, true, false, "the item's position"}},
           "the removed item's description",
           "Takes the item at a position out of the menu."},
          {"items", {kRid}, "an array of item descriptions", "The menu's items, in order."},
          {"get",
           {kRid, {"id", ArgType::text, true, false, "the item's `id`"}},
           "an item description or null",
           "Finds an item by its `id` in the menu and its submenus."},
          {"popup",
           {kRid,
            {"at", ArgType::object, false, true,
             "`{\"x\", \"y\"}`: the menu's top left corner in the window (toolkit units); "
             "none: at the pointer"}},
           "null",
           "Pops the menu up over the window."},
          {"set_as_window_menu",
           {kRid},
           "the previous window menu's `[rid, id]`, or null",
           "Shows the menu's items as the window's menu bar."},
          {"set_as_app_menu",
           {kRid},
           "fails: this platform has no application menu",
           "Belongs to a system with an application-wide menu bar."},
          {"set_as_help_menu_for_nsapp",
           {kRid},
           "fails: this platform has no application help menu",
           "Belongs to a system with an application-wide menu bar."},
          {"set_as_windows_menu_for_nsapp",
           {kRid},
           "fails: this platform has no application windows menu",
           "Belongs to a system with an application-wide menu bar."},
          {"text", {kRid}, "a string", "An item's text."},
          {"set_text",
           {kRid, {"text", ArgType::text, true, false, "the new text"}},
           "null",
           "Changes an item's text."},
          {"is_enabled", {kRid}, "a boolean", "Whether an item can be picked."},
          {"set_enabled",
           {kRid, {"enabled", ArgType::boolean, true, false, ""}},
           "null",
           "Enables or disables an item."},
          {"is_checked", {kRid}, "a boolean", "Whether a Check item is checked."},
          {"set_checked",
           {kRid, {"checked", ArgType::boolean, true, false, ""}},
           "null",
           "Checks or unchecks a Check item."},
          {"set_accelerator",
           {kRid,
            {"accelerator", ArgType::text, true, true,
             "e.g. \"CmdOrCtrl+Shift+S\", \"Alt+F4\"; null removes it"}},
           "null",
           "Sets the key combination that picks a MenuItem, Check or Icon item while the "
           "window has the focus, shown beside its text."},
          {"set_icon",
           {kRid, {"icon", ArgType::id, true, true, "an image id; null removes the image"}},
           "null",
           "Changes an Icon item's image."},
      }};
  return spec;
}

// The table and the desktop move into one shared MenuState, and the handlers that need it capture
// the pointer. It therefore lasts until the last of them is gone.
host::dispatch::Plugin make_menu_plugin(std::shared_ptr<ResourceTable> table,
                                        std::shared_ptr<shell::Desktop> desktop) {
  auto state =
      std::make_shared<MenuState>(MenuState{std::move(table), std::move(desktop), nullptr});
  std::map<std::string, Bound> handlers;
  handlers["new"] = {[state](const Args& args) -> Outcome {
    auto kind_name = args.text("kind");
    // The match is exact, upper and lower case included: "Menu" is found, "menu" is not.
    auto kind = std::ranges::find(kKinds, kind_name, &KindName::page);
    if (kind == std::end(kKinds))
      return std::unexpected("unknown menu kind `" + kind_name +
                             "`: expected Menu, Submenu, MenuItem, Check, Icon or Predefined");
    auto options = read_options(args, kind->kind);
    if (!options) return std::unexpected(options.error());
    std::optional<host::dispatch::Channel> handler;
    // Without a handler the optional stays empty, and make_entry gives the node no activation
    // callback.
    if (args.has("handler")) {
      auto channel = args.channel("handler");
      if (!channel) return std::unexpected(channel.error());
      handler = *channel;
    }
    auto made = make_entry(*state, args, kind->kind, std::move(*options), handler);
    if (!made) return std::unexpected(made.error());
    return hold(*state, args, *made);
  }};
  // Builds from the inside out: the predefined items, then the Edit submenu, then the menu. Each
  // level must be held in the table before the next is made, because make_entry finds its `items`
  // there by id. The page receives only the outer menu's pair and can learn the other ids through
  // `items`.
  handlers["create_default"] = {[state](const Args& args) -> Outcome {
    std::vector<std::uint64_t> edit_items;
    for (auto name : {"Undo", "Redo", "Separator", "Cut", "Copy", "Paste", "SelectAll"}) {
      NewOptions options;
      options.predefined = name;
      auto made = make_entry(*state, args, MenuKind::predefined, std::move(options), std::nullopt);
      if (!made) return std::unexpected(made.error());
      hold(*state, args, *made);
      edit_items.push_back((*made)->rid);
    }
    NewOptions edit;
    edit.text = "Edit";
    edit.items = edit_items;
    auto submenu = make_entry(*state, args, MenuKind::submenu, std::move(edit), std::nullopt);
    if (!submenu) return std::unexpected(submenu.error());
    hold(*state, args, *submenu);
    NewOptions menu;
    menu.items = {(*submenu)->rid};
    auto made = make_entry(*state, args, MenuKind::menu, std::move(menu), std::nullopt);
    if (!made) return std::unexpected(made.error());
    return hold(*state, args, *made);
  }};
  // Common body of append, prepend and insert, where no position means the end. All checks come
  // before insert_at, so a failed call changes nothing.
  auto add = [state](const Args& args, std::optional<std::size_t> at) -> Outcome {
    auto menu = container(*state, args);
    if (!menu) return std::unexpected(menu.error());
    auto children = insertable(*state, args, **menu, args.ids("items"));
    if (!children) return std::unexpected(children.error());
    // The child count itself is a valid position and means the end: a menu with 3 items takes 0 to
    // 3, an empty one only 0.
    auto position = at.value_or((*menu)->children.size());
    if (position > (*menu)->children.size())
      return std::unexpected(
          args.invalid("position", "0 to " + std::to_string((*menu)->children.size())));
    insert_at(**menu, std::move(*children), position);
    return Json(nullptr);
  };
  handlers["append"] = {[add](const Args& args) { return add(args, std::nullopt); }};
  handlers["prepend"] = {[add](const Args& args) { return add(args, 0); }};
  handlers["insert"] = {[add](const Args& args) -> Outcome {
    // Refused before the cast, which would wrap a negative number to a huge position.
    if (args.integer("position") < 0) return std::unexpected(args.invalid("position", "0 or more"));
    return add(args, static_cast<std::size_t>(args.integer("position")));
  }};
  // Takes one child out of the native menu and the child list; the caller must have checked that
  // the position is below the child count. Clearing `parent` is what lets insertable() accept the
  // item again. `child` is a shared pointer of its own, so the entry survives the erase and can be
  // returned.
  auto take_out = [](MenuEntry& menu, std::size_t position) {
    auto child = menu.children[position];
    menu.node->remove(*child->node);
    child->parent = nullptr;
    menu.children.erase(menu.children.begin() + static_cast<std::ptrdiff_t>(position));
    return child;
  };
  handlers["remove"] = {[state, take_out](const Args& args) -> Outcome {
    auto menu = container(*state, args);
    if (!menu) return std::unexpected(menu.error());
    auto& children = (*menu)->children;
    // Searches direct children only, unlike `get`. An item inside a submenu has to be removed with
    // that submenu's id as `rid`.
    auto it = std::ranges::find(children, args.id("item"), &MenuEntry::rid);
    if (it == children.end())
      return std::unexpected("resource id " + std::to_string(args.id("item")) + " is not in menu " +
                             std::to_string(args.id("rid")));
    take_out(**menu, static_cast<std::size_t>(it - children.begin()));
    return Json(nullptr);
  }};
  handlers["remove_at"] = {[state, take_out](const Args& args) -> Outcome {
    auto menu = container(*state, args);
    if (!menu) return std::unexpected(menu.error());
    const auto count = (*menu)->children.size();
    // The sign is tested before the cast. Here the count itself is out of range, unlike in
    // `insert`: 3 items allow 0 to 2, and an empty menu refuses every position.
    if (args.integer("position") < 0 || static_cast<std::size_t>(args.integer("position")) >= count)
      return std::unexpected(args.invalid("position", "a position below " + std::to_string(count)));
    // The returned pointer keeps the entry alive until its description is made, even if the page
    // has already released the item's id and the menu was its last holder.
    return take_out(**menu, static_cast<std::size_t>(args.integer("position")))->descriptor();
  }};
  handlers["items"] = {[state](const Args& args) -> Outcome {
    auto menu = container(*state, args);
    if (!menu) return std::unexpected(menu.error());
    Json all = Json::array();
    // Lists one level only. A submenu appears as a single description, and its own items need a
    // second call with its rid.
    for (const auto& child : (*menu)->children) all.push_back(child->descriptor());
    return all;
  }};
  handlers["get"] = {[state](const Args& args) -> Outcome {
    auto menu = container(*state, args);
    if (!menu) return std::unexpected(menu.error());
    const auto* found = find_by_id(**menu, args.text("id"));
    return found != nullptr ? found->descriptor() : Json(nullptr);
  }};
  handlers["popup"] = {[state](const Args& args) -> Outcome {
    auto menu = container(*state, args);
    if (!menu) return std::unexpected(menu.error());
    std::optional<shell::Point> at;
    if (args.has("at")) {
      const auto& point = args.raw("at");
      // `contains` is false for anything but an object, and it has to come first because reading a
      // missing member of a constant JSON value is not allowed. Fractions such as 10.5 are
      // refused, while negative whole numbers pass.
      if (!point.contains("x") || !point.contains("y") || !point["x"].is_number_integer() ||
          !point["y"].is_number_integer())
        return std::unexpected(args.invalid("at", "`{\"x\", \"y\"}` with whole numbers"));
      at = shell::Point{point["x"].get<int>(), point["y"].get<int>()};
    }
    if (auto shown = state->desktop->popup_menu(*(*menu)->node, at); !shown)
      return std::unexpected(shown.error());
    return Json(nullptr);
  }};
  handlers["set_as_window_menu"] = {[state](const Args& args) -> Outcome {
    // Only the Menu kind is accepted here, whereas `popup` also takes a Submenu.
    auto menu = item(*state, args, {MenuKind::menu}, "a menu");
    if (!menu) return std::unexpected(menu.error());
    // Put together before window_menu is overwritten below, as the old entry may be gone after
    // that.
    Json previous = state->window_menu
                        ? Json::array({state->window_menu->rid, state->window_menu->id})
                        : Json(nullptr);
    if (auto shown = state->desktop->set_window_menu((*menu)->node.get()); !shown)
      return std::unexpected(shown.error());
    // Stored only once the desktop has accepted the new menu. On a failure the old entry stays
    // held, and on success it stays alive until the switch is done, so the desktop is not left
    // with a destroyed node during the change.
    state->window_menu = *menu;
    return previous;
  }};
  // Makes a handler that ends in a failure whatever it is given. The id is still checked first, so
  // a wrong `rid` reports its own error. `what` is kept as a view, so it must outlive the
  // handlers, as the string literals below do.
  auto elsewhere = [state](std::string_view what) {
    return Bound{[state, what](const Args& args) -> Outcome {
      auto menu = container(*state, args);
      if (!menu) return std::unexpected(menu.error());
      return std::unexpected(not_on_this_platform(what));
    }};
  };
  handlers["set_as_app_menu"] = elsewhere("application menu");
  handlers["set_as_help_menu_for_nsapp"] = elsewhere("application help menu");
  handlers["set_as_windows_menu_for_nsapp"] = elsewhere("application windows menu");

  // Handlers that act on one item of the given kinds, named by `rid`.
  using ItemFn = std::function<Outcome(MenuEntry&, const Args&)>;
  // Wraps a small function in the lookup and kind check they all need, so `run` gets an entry of
  // one of `kinds`. The lists and texts are captured by value, because the handlers outlive this
  // call. `found` keeps the entry alive while `run` works on it.
  auto on_item = [state](std::vector<MenuKind> kinds, std::string what, ItemFn run) {
    return Bound{[state, kinds, what, run](const Args& args) -> Outcome {
      auto found = item(*state, args, kinds, what);
      if (!found) return std::unexpected(found.error());
      return run(**found, args);
    }};
  };
  handlers["text"] = on_item(kItems, "a menu item",
                             [](MenuEntry& e, const Args&) -> Outcome { return Json(e.text); });
  handlers["set_text"] =
      on_item(kItems, "a menu item", [](MenuEntry& e, const Args& args) -> Outcome {
        // The entry's copy and the native node are set together, since `text` reads only the copy.
        e.text = args.text("text");
        e.node->set_text(e.text);
        return Json(nullptr);
      });
  handlers["is_enabled"] = on_item(
      kItems, "a menu item", [](MenuEntry& e, const Args&) -> Outcome { return Json(e.enabled); });
  handlers["set_enabled"] =
      on_item(kItems, "a menu item", [](MenuEntry& e, const Args& args) -> Outcome {
        // As with the text, `is_enabled` answers from the entry's field, so both places have to be
        // updated.
        e.enabled = args.boolean("enabled");
        e.node->set_enabled(e.enabled);
        return Json(nullptr);
      });
  // The entry has no field for the check mark. The native node alone holds that state, so both
  // check commands go straight to it.
  handlers["is_checked"] =
      on_item({MenuKind::check}, "a check menu item",
              [](MenuEntry& e, const Args&) -> Outcome { return Json(e.node->checked()); });
  handlers["set_checked"] = on_item({MenuKind::check}, "a check menu item",
                                    [](MenuEntry& e, const Args& args) -> Outcome {
                                      e.node->set_checked(args.boolean("checked"));
                                      return Json(nullptr);
                                    });
  handlers["set_accelerator"] =
      on_item({MenuKind::item, MenuKind::check, MenuKind::icon}, "a MenuItem, Check or Icon item",
              [](MenuEntry& e, const Args& args) -> Outcome {
                // Stays empty when the page passes null, and handing the empty value to the node
                // removes the key combination. Given text must first pass toolkit_accelerator, so
                // badly formed input fails before the node is touched.
                std::optional<std::string> accelerator;
                if (auto given = args.optional_text("accelerator")) {
                  auto parsed = toolkit_accelerator(*given);
                  if (!parsed) return std::unexpected(parsed.error());
                  accelerator = *parsed;
                }
                if (!e.node->set_accelerator(accelerator))
                  return std::unexpected("invalid accelerator `" + args.text("accelerator") +
                                         "`: unknown key");
                return Json(nullptr);
              });
  handlers["set_icon"] = on_item({MenuKind::icon}, "an icon menu item",
                                 [state](MenuEntry& e, const Args& args) -> Outcome {
                                   // A null `icon` gives an empty image, which clears the one
                                   // shown. An id that cannot be found fails here, and the item
                                   // keeps its present image.
                                   auto icon = icon_of(*state, args, args.optional_id("icon"));
                                   if (!icon) return std::unexpected(icon.error());
                                   e.node->set_icon(*icon);
                                   return Json(nullptr);
                                 });
  return make_plugin(menu_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
