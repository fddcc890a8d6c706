#pragma once

// The application context: everything the window shell needs before it opens the
// window, fixed when the program is built. `generate_context` builds it once at
// start-up; `generate_context_on_thread` does so on a thread with an 8 MiB stack.

#include <cstdint>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "acl/authority.hpp"
#include "assets/asset_table.hpp"

namespace vantrel::host::config {

// The origin of the program's own pages.
inline constexpr std::string_view app_origin = "vantrel://localhost";

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;     // empty when none
  std::string build_metadata;  // empty when none

  // Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]" (numbers without leading zeros).
  static std::expected<SemVer, std::string> parse(std::string_view text);
};

// The one window. Settings the program does not set keep the window reader's defaults.
struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";
  std::string title = "Vantrel";
  double width = 1400.0;
  double height = 800.0;
  // On.
  bool create = true;
  bool drag_drop_enabled = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool focusable = true;
  bool visible = true;
  bool decorations = true;
  bool shadow = true;
  bool allow_link_preview = true;
  bool general_autofill_enabled = true;
  // Off.
  bool center = false;
  bool fullscreen = false;
  bool transparent = false;
  bool maximized = false;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  bool incognito = false;  // the page's browser storage persists
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  bool javascript_disabled = false;
  bool disable_input_accessory_view = false;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct BuildSettings {
  std::string frontend_dist;  // the interface's build output, relative to the host sources
  std::string dev_url;        // used by development builds only
};

struct BundleSettings {
  std::vector<std::string> icons;
  std::vector<std::string> external_programs;
};

struct AppConfig {
  std::string identifier;
  std::string product_name;
  std::string version;
  std::vector<WindowConfig> windows;
  BuildSettings build;
  BundleSettings bundle;
  // No content security policy: no header is sent with the interface files.
  bool content_security_policy = false;
  // Settings handed to each plug-in at its set-up, by plug-in name.
  dispatch::Json plugins;
};

struct Icon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const unsigned char> rgba;  // width * height * 4 bytes
};

struct AppContext {
  AppConfig config;
  PackageInfo package;
  const assets::AssetTable* assets = nullptr;  // the embedded files; lives for the process
  Icon default_window_icon;
  std::vector<acl::Manifest> manifests;
  std::shared_ptr<const acl::Authority> authority;  // the command gate of the dispatcher
};

// The update settings, fixed by the build (CMake cache variables VANTREL_UPDATE_ENDPOINT
// and VANTREL_UPDATE_PUBKEY).
std::string_view update_endpoint();
std::string_view update_pubkey();

// Builds the context. A compiled-in text that does not parse fails the building.
std::expected<AppContext, std::string> generate_context(const assets::AssetTable& assets);

// Runs generate_context on a thread with an 8 MiB stack and joins it. When the thread
// cannot be created: "unable to create thread with 8MiB stack: " + the system's error.
std::expected<AppContext, std::string> generate_context_on_thread(const assets::AssetTable& assets);

}  // namespace vantrel::host::config
