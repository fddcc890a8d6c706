#pragma once

// The shell's built-in command families, each a dispatcher plug-in made from its command
// table (command_table.hpp). Families that act on the window or hold native objects
// reach the toolkit only through shell/desktop.hpp.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builtin/command_table.hpp"
#include "builtin/event_hub.hpp"
#include "builtin/known_folders.hpp"
#include "builtin/resource_table.hpp"
#include "shell/desktop.hpp"

namespace vantrel::builtin {

struct AppIdentity {
  std::string name;        // "Vantrel"
  std::string identifier;  // "com.user.vantrel"
  std::string version;     // "0.1.3"
};

const FamilySpec& app_family();
const FamilySpec& event_family();
const FamilySpec& path_family();
const FamilySpec& resources_family();
const FamilySpec& window_family();
const FamilySpec& webview_family();
const FamilySpec& image_family();
const FamilySpec& menu_family();
const FamilySpec& tray_family();

host::dispatch::Plugin make_app_plugin(AppIdentity identity);
host::dispatch::Plugin make_event_plugin(std::shared_ptr<EventHub> hub);
host::dispatch::Plugin make_path_plugin(FolderEnvironment environment);
host::dispatch::Plugin make_window_plugin(std::shared_ptr<shell::Desktop> desktop);
host::dispatch::Plugin make_webview_plugin(std::shared_ptr<shell::Desktop> desktop);
host::dispatch::Plugin make_image_plugin(std::shared_ptr<ResourceTable> table);
host::dispatch::Plugin make_menu_plugin(std::shared_ptr<ResourceTable> table,
                                        std::shared_ptr<shell::Desktop> desktop);
host::dispatch::Plugin make_tray_plugin(std::shared_ptr<ResourceTable> table,
                                        std::shared_ptr<shell::Desktop> desktop);

// Releases an id kept outside the table (the updater's); false when it has no such id.
using OtherCloser = std::function<bool(const std::string& window, std::uint64_t id)>;
host::dispatch::Plugin make_resources_plugin(std::shared_ptr<ResourceTable> table,
                                             OtherCloser other);

// Every family's table, in the reference page's order.
std::vector<const FamilySpec*> all_families();

}  // namespace vantrel::builtin
