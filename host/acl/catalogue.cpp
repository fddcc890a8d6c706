/*
 * Builds the table of commands the page can be granted and names the permissions the main window
 * holds. Plain name lists per family are expanded into manifests, with an allow and a deny
 * permission for each command and a default set of chosen allows. An umbrella manifest ties the
 * core families together. The finished table is built on first use and then shared, and resolving
 * references against it decides which commands a window may call.
 */
#include "acl/catalogue.hpp"

#include <algorithm>
#include <string_view>

namespace vantrel::host::acl {
namespace {

using Names = std::vector<std::string>;

// The raw material for one manifest, which build() expands. The views refer to string literals, so
// they stay valid after families() returns.
struct FamilySource {
  // The part of a reference before its last colon, such as "core:window".
  std::string_view manifest;
  // The part used in command keys and as the scope key, such as "window" in "plugin:window|title".
  std::string_view family;
  Names commands;
  // Each name must also be in commands. Otherwise the default set would name a permission that
  // build() never creates, and resolving that set would throw.
  Names default_commands;  // commands whose "allow-" permission is in the default set
};

// "set_title" -> "set-title"
std::string dashed(std::string_view command) {
  // Only permission names get dashes. The command inside the permission keeps its underscores,
  // since command keys are built from it.
  std::string out{command};
  std::ranges::replace(out, '_', '-');
  return out;
}

// Marks a family whose whole command list is in its default set. A command added to such a list is
// therefore granted wherever that default set is referenced.
Names all_of(const Names& names) {
  return names;
}

// The one place to add a command or a family. A command left out of its default list still gets
// its permissions, but must then be referenced by name to be granted.
std::vector<FamilySource> families() {
  const Names app = {"app_hide",
                     "app_show",
                     "bundle_type",
                     "default_window_icon",
                     "fetch_data_store_identifiers",
                     "identifier",
                     "name",
                     "register_listener",
                     "remove_data_store",
                     "remove_listener",
                     "set_app_theme",
                     "set_dock_visibility",
                     "shell_version",
                     "supports_multiple_windows",
                     "version"};
  // Eight of the fifteen app commands. The others, such as remove_data_store and set_app_theme,
  // are not granted by "core:app:default".
  const Names app_default = {"bundle_type",
                             "identifier",
                             "name",
                             "register_listener",
                             "remove_listener",
                             "shell_version",
                             "supports_multiple_windows",
                             "version"};
  const Names event = {"emit", "emit_to", "listen", "unlisten"};
  const Names image = {"from_bytes", "from_path", "new", "rgba", "size"};
  // Names may repeat between families, because the family is part of the key: "plugin:menu|new"
  // and "plugin:tray|new" are separate commands with separate grants.
  const Names menu = {"append",
                      "create_default",
                      "get",
                      "insert",
                      "is_checked",
                      "is_enabled",
                      "items",
                      "new",
                      "popup",
                      "prepend",
                      "remove",
                      "remove_at",
                      "set_accelerator",
                      "set_as_app_menu",
                      "set_as_help_menu_for_nsapp",
                      "set_as_window_menu",
                      "set_as_windows_menu_for_nsapp",
                      "set_checked",
                      "set_enabled",
                      "set_icon",
                      "set_text",
                      "text"};
  const Names path = {"basename", "dirname",   "extname", "is_absolute",
                      "join",     "normalize", "resolve", "resolve_directory"};
  // This close is in its family's default set, while the close of the window family is not.
  // Granting one does not grant the other.
  const Names resources = {"close"};
  const Names tray = {"get_by_id",
                      "new",
                      "remove_by_id",
                      "set_icon",
                      "set_icon_as_template",
                      "set_icon_with_as_template",
                      "set_menu",
                      "set_show_menu_on_left_click",
                      "set_temp_dir_path",
                      "set_title",
                      "set_tooltip",
                      "set_visible"};
  const Names webview = {"clear_all_browsing_data",
                         "create_webview",
                         "create_webview_window",
                         "get_all_webviews",
                         "internal_toggle_devtools",
                         "print",
                         "reparent",
                         "set_webview_auto_resize",
                         "set_webview_background_color",
                         "set_webview_focus",
                         "set_webview_position",
                         "set_webview_size",
                         "set_webview_zoom",
                         "webview_close",
                         "webview_hide",
                         "webview_position",
                         "webview_show",
                         "webview_size"};
  // The commands that create, close, move or resize a webview are left out, so the default set
  // does not grant them.
  const Names webview_default = {"get_all_webviews", "internal_toggle_devtools", "webview_position",
                                 "webview_size"};
  // internal_toggle_maximize is in this list and toggle_maximize in the next, so the default set
  // grants the first and not the second.
  const Names window_default = {
      "activity_name",      "available_monitors", "current_monitor", "cursor_position",
      "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
      "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
      "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
      "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
      "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
      "scale_factor",       "scene_identifier",   "theme",           "title"};
  // Nothing here is actively denied. These commands are merely left out of the default set, and a
  // reference such as "core:window:allow-close" would still grant one.
  const Names window_refused = {"center",
                                "close",
                                "create",
                                "destroy",
                                "hide",
                                "maximize",
                                "minimize",
                                "request_user_attention",
                                "set_always_on_bottom",
                                "set_always_on_top",
                                "set_background_color",
                                "set_badge_count",
                                "set_badge_label",
                                "set_closable",
                                "set_content_protected",
                                "set_cursor_grab",
                                "set_cursor_icon",
                                "set_cursor_position",
                                "set_cursor_visible",
                                "set_decorations",
                                "set_effects",
                                "set_enabled",
                                "set_focus",
                                "set_focusable",
                                "set_fullscreen",
                                "set_icon",
                                "set_ignore_cursor_events",
                                "set_max_size",
                                "set_maximizable",
                                "set_min_size",
                                "set_minimizable",
                                "set_overlay_icon",
                                "set_position",
                                "set_progress_bar",
                                "set_resizable",
                                "set_shadow",
                                "set_simple_fullscreen",
                                "set_size",
                                "set_size_constraints",
                                "set_skip_taskbar",
                                "set_theme",
                                "set_title",
                                "set_title_bar_style",
                                "set_visible_on_all_workspaces",
                                "show",
                                "start_dragging",
                                "start_resize_dragging",
                                "toggle_maximize",
                                "unmaximize",
                                "unminimize"};
  // The two lists must not share a name, or build() would create its permissions twice. Together
  // they hold 28 + 50 = 78 commands, which become 156 permissions.
  Names window = window_default;
  window.insert(window.end(), window_refused.begin(), window_refused.end());
  // Restores the alphabetical order that the handwritten lists have. It affects the manifest's
  // command list alone, as build() sorts the permissions itself.
  std::ranges::sort(window);

  // open_path is absent from the default names given in the opener row below, so the main window,
  // which holds just "opener:default", cannot call it.
  const Names opener = {"open_path", "open_url", "reveal_item_in_dir"};
  const Names process = {"exit", "restart"};
  // execute is kept out of the default set below. The main window gets it through its own
  // reference, "sql:allow-execute".
  const Names sql = {"close", "execute", "load", "select"};
  const Names updater = {"check", "download", "download_and_install", "install"};

  // Each row gives manifest name, family, commands and default commands. The "core:" names must
  // agree with the list in make_catalogue().
  return {
      {"core:app", "app", app, app_default},
      {"core:event", "event", event, all_of(event)},
      {"core:image", "image", image, all_of(image)},
      {"core:menu", "menu", menu, all_of(menu)},
      {"core:path", "path", path, all_of(path)},
      {"core:resources", "resources", resources, all_of(resources)},
      {"core:tray", "tray", tray, all_of(tray)},
      {"core:webview", "webview", webview, webview_default},
      {"core:window", "window", window, window_default},
      {"opener", "opener", opener, {"open_url", "reveal_item_in_dir"}},
      {"process", "process", process, all_of(process)},
      {"sql", "sql", sql, {"close", "load", "select"}},
      {"updater", "updater", updater, all_of(updater)},
  };
}

// Expands one row into a manifest. The command set_title yields "allow-set-title" and
// "deny-set-title", both holding the command as "set_title".
Manifest build(const FamilySource& source) {
  Manifest m{.name = std::string{source.manifest},
             .family = std::string{source.family},
             .commands = source.commands,
             .default_set = {},
             .permissions = {}};
  for (const auto& command : source.commands) {
    // The trailing nullptr becomes a JSON null scope, which the resolver takes as having nothing
    // to merge.
    m.permissions.push_back({"allow-" + dashed(command), {command}, {}, nullptr});
    m.permissions.push_back({"deny-" + dashed(command), {}, {command}, nullptr});
  }
  // The entries carry no colon, so the resolver puts the manifest's name in front: "allow-close"
  // in sql becomes "sql:allow-close".
  for (const auto& command : source.default_commands)
    m.default_set.push_back("allow-" + dashed(command));
  // The opener also needs address patterns. They sit in a permission that allows no command and
  // contributes only a scope, which admit() returns for the opener's commands.
  if (source.family == "opener") {
    nlohmann::ordered_json allowed = nlohmann::ordered_json::array();
    for (const char* pattern : {"mailto:*", "tel:*", "http://*", "https://*"}) {
      // Each entry becomes an object like {"url": "tel:*"}, the shape check_open_url() looks for.
      // An entry of another shape would match no address.
      allowed.push_back({{"url", pattern}});
    }
    m.permissions.push_back({"allow-default-urls",
                             {},
                             {},
                             {{"allow", allowed}, {"deny", nlohmann::ordered_json::array()}}});
    // Without this entry "opener:default" would still grant open_url, but with no patterns in the
    // scope, so check_open_url() would refuse every address.
    m.default_set.push_back("allow-default-urls");
  }
  // Gives the permissions a fixed order by name, whatever order they were added in. The resolver
  // searches them one by one and does not depend on it.
  std::ranges::sort(m.permissions, {}, &Permission::name);
  return m;
}

std::vector<Manifest> make_catalogue() {
  std::vector<Manifest> out;
  // The umbrella has no commands of its own, just a default set that leads to other manifests:
  // "core:default" leads to "core:path:default" and from there to "core:path:allow-basename".
  Manifest core{.name = "core", .family = "", .commands = {}, .default_set = {}, .permissions = {}};
  // A family left out here drops out of "core:default" without an error. A name with no matching
  // manifest makes resolving "core:default" throw.
  for (const char* family :
       {"path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"}) {
    // These entries contain colons, so the resolver takes them as complete references and adds no
    // manifest name.
    core.default_set.push_back("core:" + std::string{family} + ":default");
  }
  out.push_back(std::move(core));
  for (const auto& source : families()) out.push_back(build(source));
  return out;
}

}  // namespace

// The static is built on the first call, once even if several threads arrive together. The
// returned reference stays valid until the program's statics are destroyed.
const std::vector<Manifest>& catalogue() {
  static const std::vector<Manifest> manifests = make_catalogue();
  return manifests;
}

// The references that resolve_main_window() grants to the window "main". Each must exist in the
// catalogue, or that call throws std::invalid_argument. An entry added here widens what the page
// in that window can call.
const std::vector<std::string>& main_window_permissions() {
  static const std::vector<std::string> references = {"core:default",      "opener:default",
                                                      "process:default",   "sql:default",
                                                      "sql:allow-execute", "updater:default"};
  return references;
}

}  // namespace vantrel::host::acl
