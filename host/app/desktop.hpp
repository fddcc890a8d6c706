#pragma once

// Start-up of the desktop program: the host services in their order, the application
// context, their set-up on the main thread, then the window until the program ends.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assets/asset_table.hpp"
#include "process/process_control.hpp"
#include "updater/updater.hpp"

namespace vantrel::app {

// Exit code of every start-up failure; nothing is shown in a window then.
inline constexpr int kStartupFailure = 101;

struct DesktopOptions {
  const host::assets::AssetTable* assets = nullptr;
  process::ProgramIdentity program;
  process::Launcher restart_launcher;             // starts the program again
  process::Launcher open_launcher;                // the desktop's opener program
  updater::InstallerLauncher installer_launcher;  // empty where installing is not supported
  // Test builds only: more page scripts, the page's console on standard output, and
  // update settings of their own with the certificates to trust for them.
  std::vector<std::string> extra_page_scripts;
  bool console_to_stdout = false;
  nlohmann::ordered_json updater_settings;  // null: the built-in settings
  std::optional<std::filesystem::path> update_ca_file;
};

// Runs the program; returns its exit code.
int run_desktop(DesktopOptions options);

}  // namespace vantrel::app
