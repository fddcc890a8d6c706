// The "tray" family: icons in the desktop's status area, held under ids. Clicks reach the
// page through the channel given to `new`, as `{"id", "kind": "Click", "button"}`.

#include <map>

#include "builtin/families.hpp"
#include "builtin/image_resource.hpp"
#include "builtin/menu_entry.hpp"

namespace vantrel::builtin {
namespace {

// One icon as the resource table holds it. Members are destroyed in reverse order, so the icon
// goes before the menu whose node it was given as a plain pointer.
class TrayEntry final : public Resource {
 public:
  std::string_view kind() const override { return "tray icon"; }
  std::string id;
  std::shared_ptr<MenuEntry> menu;  // kept while the icon shows it, so declared first
  std::unique_ptr<shell::TrayIcon> icon;
  // Kept here because the icon's set_menu takes the menu and this flag together: changing either
  // one means passing the other again.
  bool menu_on_left = true;
};

// Shared by the handlers of the family. A name in by_id can outlive its icon, because closing the
// rid through the table does not touch this map; code that reads the map must therefore also ask
// the table whether the rid still exists.
struct TrayState {
  std::shared_ptr<ResourceTable> table;
  std::shared_ptr<shell::Desktop> desktop;
  std::map<std::pair<std::string, std::string>, std::uint64_t> by_id;  // (window, id) -> rid
};

constexpr ArgSpec kRid{"rid", ArgType::id, true, false, "the tray icon's id"};

// Looks up `rid` under the calling window's label, so another window's icon counts as an invalid
// id. An id of another type fails with a text built from its kind(), such as "resource id 7 is a
// menu item, not a tray icon".
std::expected<std::shared_ptr<TrayEntry>, std::string> tray(const TrayState& state,
                                                            const Args& args) {
  return state.table->get<TrayEntry>(args.call().caller.window_label, args.id("rid"),
                                     "a tray icon");
}

// Has three outcomes: no image for a null rid, the pixels of the image, or an error for an id that
// isn't an image of the calling window. The caller must make sure that `rid` is null or an
// unsigned number before it gets here.
std::expected<std::optional<shell::RgbaImage>, std::string> image(const TrayState& state,
                                                                  const Args& args,
                                                                  const Json& rid) {
  if (rid.is_null()) return std::nullopt;
  auto found = state.table->get<ImageResource>(args.call().caller.window_label,
                                               rid.get<std::uint64_t>(), "an image");
  if (!found) return std::unexpected(found.error());
  return (*found)->pixels();
}

// A null pointer is a success here and means "no menu"; only the error side means failure. The
// result shares ownership of the entry, so the caller can keep the menu alive after the page
// closes its id.
std::expected<std::shared_ptr<MenuEntry>, std::string> menu(const TrayState& state,
                                                            const Args& args, const Json& rid) {
  if (rid.is_null()) return nullptr;
  auto found = state.table->get<MenuEntry>(args.call().caller.window_label,
                                           rid.get<std::uint64_t>(), "a menu");
  // The type alone is not enough, since MenuEntry also stands for kinds other than a whole menu.
  // With rid 5 and a kind() of "menu item", the text is "resource id 5 is a menu item, not a
  // menu".
  if (found && (*found)->menu_kind() != MenuKind::menu)
    return std::unexpected("resource id " + rid.dump() + " is a " + std::string((*found)->kind()) +
                           ", not a menu");
  return found;
}

// Makes a handler for a command that acts on an existing icon. The rid is resolved before `run`
// starts, so `run` can rely on a live entry; `found` holds a reference to it until the call ends.
Bound on_tray(std::shared_ptr<TrayState> state,
              std::function<Outcome(TrayState&, TrayEntry&, const Args&)> run) {
  return {[state, run](const Args& args) -> Outcome {
    auto found = tray(*state, args);
    if (!found) return std::unexpected(found.error());
    return run(*state, **found, args);
  }};
}

}  // namespace

const FamilySpec& tray_family() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Each command listed here has a handler of the same name in make_tray_plugin; a new
  // command needs both.
  static const FamilySpec spec{
      "tray",
      "Icons in the desktop's status area, held under ids (release them with "
      "`plugin:resources|close`). On a desktop without a status area, `new` fails with "
      "\"this platform has no status area for tray icons\".",
      {
          {"new",
           {{"options", ArgType::object, false, true,
             "`id` (the page's name for it; default: its resource id), `icon` (an image id), "
             "`menu` (a menu id), `tooltip`, `title`, `showMenuOnLeftClick` (default true)"},
            {"handler", ArgType::channel, false, false,
             "receives `{\"id\", \"kind\": \"Click\", \"button\": \"Left\" or \"Right\"}` on "
             "each click"}},
           "`[rid, id]`",
           "Puts an icon in the status area."},
          {"get_by_id",
           {{"id", ArgType::text, true, false, "the icon's `id`"}},
           "a number (the icon's rid) or null",
           "Finds an icon of this window by its `id`."},
          {"remove_by_id",
           {{"id", ArgType::text, true, false, "the icon's `id`"}},
           "null",
           "Takes the icon out of the status area and releases its id. An unknown `id` fails."},
          {"set_icon",
           {kRid, {"icon", ArgType::id, true, true, "an image id; null: a generic icon"}},
           "null",
           "Changes the icon's image."},
          {"set_menu",
           {kRid, {"menu", ArgType::id, true, true, "a menu id; null: no menu"}},
           "null",
           "Sets the menu that a click on the icon shows."},
          {"set_tooltip",
           {kRid, {"tooltip", ArgType::text, true, true, "the text; null: none"}},
           "null",
           "Changes the icon's tooltip."},
          {"set_title",
           {kRid, {"title", ArgType::text, true, true, "the text; null: none"}},
           "null",
           "Changes the title the status area may show for the icon."},
          {"set_visible",
           {kRid, {"visible", ArgType::boolean, true, false, ""}},
           "null",
           "Shows or hides the icon."},
          {"set_show_menu_on_left_click",
           {kRid, {"onLeft", ArgType::boolean, true, false, ""}},
           "null",
           "Whether a left click shows the menu too (a right click always does)."},
          {"set_temp_dir_path",
           {kRid, {"path", ArgType::text, true, true, "a folder"}},
           "fails: this platform has no temporary icon files",
           "Icons go to the status area as pixels, so there is no folder to set."},
          {"set_icon_as_template",
           {kRid, {"asTemplate", ArgType::boolean, true, false, ""}},
           "fails: this platform has no template icons",
           "Belongs to a system whose menu bar recolours template icons."},
          {"set_icon_with_as_template",
           {kRid,
            {"icon", ArgType::id, true, true, "an image id"},
            {"asTemplate", ArgType::boolean, true, false, ""}},
           "fails: this platform has no template icons",
           "Belongs to a system whose menu bar recolours template icons."},
      }};
  return spec;
}

host::dispatch::Plugin make_tray_plugin(std::shared_ptr<ResourceTable> table,
                                        std::shared_ptr<shell::Desktop> desktop) {
  // The handlers capture this pointer by value, so the state lives as long as one of them does.
  auto state = std::make_shared<TrayState>(TrayState{std::move(table), std::move(desktop), {}});
  std::map<std::string, Bound> handlers;
  // Works in the order: check the options, resolve the image, menu and channel, check the
  // platform, then create and register. The name and the table entry are stored last, so a call
  // that returns an error leaves neither behind.
  handlers["new"] = {[state](const Args& args) -> Outcome {
    const auto& window = args.call().caller.window_label;
    // Missing options count as an empty object, so each member takes its default.
    const Json& options = args.has("options") ? args.raw("options") : Json::object();
    // Separates three cases: a missing or null member gives nullopt, a string gives its text, and
    // another type gives an error. `id: null` therefore means the same as no `id`.
    auto text_or_null =
        [&](const char* name) -> std::expected<std::optional<std::string>, std::string> {
      if (!options.contains(name) || options[name].is_null()) return std::nullopt;
      if (!options[name].is_string())
        return std::unexpected(
            args.invalid("options", std::string("`") + name + "` to be a string"));
      return options[name].get<std::string>();
    };
    // Unknown members fail instead of being ignored, so a misspelt `toolTip` is reported to the
    // page.
    for (const auto& [member, value] : options.items())
      if (member != "id" && member != "icon" && member != "menu" && member != "tooltip" &&
          member != "title" && member != "showMenuOnLeftClick")
        return std::unexpected("a tray icon takes no option `" + member + "` (command `new`)");
    auto id = text_or_null("id"), tooltip = text_or_null("tooltip"), title = text_or_null("title");
    // Reports the first bad member in the order id, tooltip, title. After this loop the three can
    // be dereferenced without another check.
    for (const auto* read : {&id, &tooltip, &title})
      if (!*read) return std::unexpected(read->error());
    // image() and menu() read these as unsigned 64-bit numbers without checking, so the type is
    // settled here. Values such as "3", -1 or 1.5 are refused.
    for (const char* name : {"icon", "menu"})
      if (options.contains(name) && !options[name].is_null() && !options[name].is_number_unsigned())
        return std::unexpected(args.invalid("options", std::string("`") + name + "` to be an id"));
    if (options.contains("showMenuOnLeftClick") && !options["showMenuOnLeftClick"].is_boolean())
      return std::unexpected(args.invalid("options", "`showMenuOnLeftClick` to be a boolean"));
    auto icon = image(*state, args, options.value("icon", Json(nullptr)));
    if (!icon) return std::unexpected(icon.error());
    auto shown_menu = menu(*state, args, options.value("menu", Json(nullptr)));
    if (!shown_menu) return std::unexpected(shown_menu.error());
    std::optional<host::dispatch::Channel> handler;
    if (args.has("handler")) {
      auto channel = args.channel("handler");
      if (!channel) return std::unexpected(channel.error());
      handler = *channel;
    }
    // Comes after the argument checks, so a malformed call gets the same error on a desktop with
    // no status area as on one that has it.
    if (!state->desktop->has_status_area())
      return std::unexpected(not_on_this_platform("status area for tray icons"));

    // The id is drawn before the entry is stored because the default name is made from it: without
    // an `id`, rid 12 gives the name "12" and the answer [12, "12"].
    const auto rid = state->table->next_id();
    auto entry = std::make_shared<TrayEntry>();
    entry->id = id->value_or(std::to_string(rid));
    // A name is taken only while its rid is still in the table. If the icon was closed by its rid,
    // the old mapping remains but no longer blocks the name, and the assignment further down
    // replaces it.
    if (state->by_id.contains({window, entry->id}) &&
        state->table->find(window, state->by_id[{window, entry->id}]))
      return std::unexpected("a tray icon with id `" + entry->id + "` exists already");
    shell::TrayIconOptions native{std::move(*icon), *tooltip, *title, {}};
    // The callback captures the channel and the name, not the entry: the entry owns the icon, so a
    // shared pointer back to it would form a cycle and keep the icon from ever being released.
    // Without a handler, on_click stays empty.
    if (handler)
      native.on_click = [channel = *handler, tray_id = entry->id](const std::string& button) {
        channel.send({{"id", tray_id}, {"kind", "Click"}, {"button", button}});
      };
    entry->icon = state->desktop->make_tray_icon(std::move(native));
    entry->menu = *shown_menu;
    entry->menu_on_left = options.value("showMenuOnLeftClick", true);
    // The icon gets a plain pointer to the node; entry->menu, set just before, is what keeps the
    // node's owner alive.
    entry->icon->set_menu(entry->menu ? entry->menu->node.get() : nullptr, entry->menu_on_left);
    state->by_id[{window, entry->id}] = rid;
    state->table->put(window, rid, entry);
    return Json::array({rid, entry->id});
  }};
  // Finds the rid for a name in the calling window. A mapping whose icon has already been closed
  // through the table counts as not found.
  auto held = [state](const Args& args) -> std::optional<std::uint64_t> {
    const auto& window = args.call().caller.window_label;
    auto it = state->by_id.find({window, args.text("id")});
    if (it == state->by_id.end() || !state->table->find(window, it->second)) return std::nullopt;
    return it->second;
  };
  handlers["get_by_id"] = {[held](const Args& args) -> Outcome {
    auto rid = held(args);
    return rid ? Json(*rid) : Json(nullptr);
  }};
  handlers["remove_by_id"] = {[state, held](const Args& args) -> Outcome {
    auto rid = held(args);
    if (!rid) return std::unexpected("no tray icon `" + args.text("id") + "`");
    // held() has just found this rid in the table, so the result isn't checked. Closing drops the
    // table's reference to the entry, and with it the icon unless something else still holds the
    // entry.
    state->table->close(args.call().caller.window_label, *rid);
    state->by_id.erase({args.call().caller.window_label, args.text("id")});
    return Json(nullptr);
  }};
  // A null `icon` reaches set_icon as an empty optional, not as an error.
  handlers["set_icon"] =
      on_tray(state, [](TrayState& s, TrayEntry& t, const Args& args) -> Outcome {
        auto icon = image(s, args, args.raw("icon"));
        if (!icon) return std::unexpected(icon.error());
        t.icon->set_icon(*icon);
        return Json(nullptr);
      });
  handlers["set_menu"] =
      on_tray(state, [](TrayState& s, TrayEntry& t, const Args& args) -> Outcome {
        auto shown = menu(s, args, args.raw("menu"));
        if (!shown) return std::unexpected(shown.error());
        t.menu = *shown;
        t.icon->set_menu(t.menu ? t.menu->node.get() : nullptr, t.menu_on_left);
        return Json(nullptr);
      });
  handlers["set_tooltip"] =
      on_tray(state, [](TrayState&, TrayEntry& t, const Args& args) -> Outcome {
        t.icon->set_tooltip(args.optional_text("tooltip"));
        return Json(nullptr);
      });
  handlers["set_title"] = on_tray(state, [](TrayState&, TrayEntry& t, const Args& args) -> Outcome {
    t.icon->set_title(args.optional_text("title"));
    return Json(nullptr);
  });
  handlers["set_visible"] =
      on_tray(state, [](TrayState&, TrayEntry& t, const Args& args) -> Outcome {
        t.icon->set_visible(args.boolean("visible"));
        return Json(nullptr);
      });
  // The flag is saved in the entry first, then the current menu is passed again with it. A later
  // set_menu reads the saved flag, so the choice survives a change of menu.
  handlers["set_show_menu_on_left_click"] =
      on_tray(state, [](TrayState&, TrayEntry& t, const Args& args) -> Outcome {
        t.menu_on_left = args.boolean("onLeft");
        t.icon->set_menu(t.menu ? t.menu->node.get() : nullptr, t.menu_on_left);
        return Json(nullptr);
      });
  // These commands still go through on_tray, so a bad rid is reported before the platform message.
  // `what` is kept as a view inside the handler and must point to text that lives as long, such as
  // the literals below.
  auto elsewhere = [state](std::string_view what) {
    return on_tray(state, [what](TrayState&, TrayEntry&, const Args&) -> Outcome {
      return std::unexpected(not_on_this_platform(what));
    });
  };
  handlers["set_temp_dir_path"] = elsewhere("temporary icon files");
  handlers["set_icon_as_template"] = elsewhere("template icons");
  handlers["set_icon_with_as_template"] = elsewhere("template icons");
  return make_plugin(tray_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
