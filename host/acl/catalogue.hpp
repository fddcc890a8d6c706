#pragma once

// The permission catalogue: one manifest per command family, each with an "allow-" and
// a "deny-" permission for every command, a default set, and (for the link opener) the
// URL scope of "allow-default-urls". Fixed when the program is built.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vantrel::host::acl {

struct Permission {
  std::string name;                // "allow-set-title"
  std::vector<std::string> allow;  // command names: "set_title"
  std::vector<std::string> deny;
  nlohmann::ordered_json scope;  // {"allow": [...], "deny": [...]} or null
};

struct Manifest {
  std::string name;    // "core", "core:window", "sql", ...
  std::string family;  // the family in command keys: "window", "sql"; empty for "core"
  std::vector<std::string> commands;     // every command the family has
  std::vector<std::string> default_set;  // permission names; "core" lists other manifests' sets
  std::vector<Permission> permissions;   // in name order
};

// The 14 manifests, in catalogue order: core, core:app, core:event, core:image,
// core:menu, core:path, core:resources, core:tray, core:webview, core:window, opener,
// process, sql, updater.
const std::vector<Manifest>& catalogue();

// The permission references granted to the window "main", resolved in this order.
const std::vector<std::string>& main_window_permissions();

}  // namespace vantrel::host::acl
