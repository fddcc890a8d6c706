#pragma once

// The link opener "opener": opens links and folders in the desktop's own handlers, always
// through an argument vector (never a shell), and only for addresses the window's scope
// allows.

#include <string_view>

#include "dispatch/dispatcher.hpp"
#include "process/spawn.hpp"

namespace vantrel::opener {

// The link-click script that every page of the window gets.
std::string_view click_script();

// The plug-in with open_url, open_path and reveal_item_in_dir. `launcher` starts the
// desktop's opener program ("xdg-open" with the address as its one argument).
host::dispatch::Plugin make_plugin(process::Launcher launcher);

}  // namespace vantrel::opener
