#pragma once

// The plug-in "updater" (check, download, install, download_and_install) and the
// built-in "resources" family whose close releases what the updater keeps for a window.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "dispatch/dispatcher.hpp"
#include "updater/updater.hpp"

namespace vantrel::updater {

// What the updater takes from the program rather than from its settings.
struct UpdaterEnvironment {
  std::string current_version;
  std::string product_name;
  PlatformInfo platform;
  std::optional<std::filesystem::path> ca_file;  // tests only
  HandOver hand_over;
  std::chrono::milliseconds idle_limit = kTransferIdleLimit;  // tests shorten it
};

// The platform this program was built for, as manifest keys name it.
PlatformInfo build_platform();

// Holds the updater once the plug-in's set-up made it from the settings
// ({"endpoints": [...], "pubkey": "...", "windows": {"installMode": "passive"}}).
struct UpdaterSlot {
  std::unique_ptr<Updater> updater;
  std::function<std::uint64_t()> next_id;  // the host's shared id source; empty: its own
};

host::dispatch::Plugin make_plugin(UpdaterEnvironment environment,
                                   std::shared_ptr<UpdaterSlot> slot);
host::dispatch::Plugin make_resources_plugin(std::shared_ptr<UpdaterSlot> slot);

}  // namespace vantrel::updater
