/*
 * Builds a plug-in whose handlers check their arguments before anything is started. open_url puts
 * the address to the access rules with the call's scope, open_path refuses each path, and
 * reveal_item_in_dir needs an existing absolute path. An error at any step ends the call with its
 * text; a successful start answers null.
 */
#include "opener/link_opener.hpp"

#include <filesystem>

#include "acl/authority.hpp"
#include "embedded_click_script.hpp"

namespace vantrel::opener {
namespace {

using host::dispatch::Invocation;
using host::dispatch::Json;
using host::dispatch::Outcome;

constexpr const char* kOpenProgram = "xdg-open";

std::expected<std::string, std::string> text_argument(const Invocation& call, const char* name) {
  auto it = call.args.find(name);
  if (it == call.args.end() || !it->is_string())
    return std::unexpected("invalid args `" + std::string(name) + "` for command `" + call.command +
                           "`: expected a string");
  return it->get<std::string>();
}

// A null `with` counts as absent; a value of any other type counts as naming a program. The answer
// only feeds the access check, as the program started is kOpenProgram either way.
bool names_program(const Invocation& call) {
  auto it = call.args.find("with");
  return it != call.args.end() && !it->is_null();
}

}  // namespace

std::string_view click_script() {
  return host::embedded::click_script;
}

host::dispatch::Plugin make_plugin(process::Launcher launcher) {
  host::dispatch::Plugin plugin{.name = "opener", .commands = {}, .set_up = {}, .on_exit = {}};
  plugin.commands["open_url"] = {[launcher](const Invocation& call) -> Outcome {
    auto url = text_argument(call, "url");
    if (!url) return std::unexpected(url.error());
    if (auto allowed = host::acl::check_open_url(call.scope, *url, names_program(call)); !allowed)
      return std::unexpected(allowed.error());
    if (auto started = launcher(kOpenProgram, {*url}); !started)
      return std::unexpected(started.error());
    return Json(nullptr);
  }};
  // No path is in any scope of this program.
  plugin.commands["open_path"] = {[](const Invocation& call) -> Outcome {
    auto path = text_argument(call, "path");
    if (!path) return std::unexpected(path.error());
    return std::unexpected("Not allowed to open path " + *path);
  }};
  plugin.commands["reveal_item_in_dir"] = {[launcher](const Invocation& call) -> Outcome {
    auto path = text_argument(call, "path");
    if (!path) return std::unexpected(path.error());
    std::filesystem::path item(*path);
    std::error_code error;
    // With an error code, exists() returns false instead of throwing, so a path that can't be
    // examined is reported as not existing.
    if (!item.is_absolute() || !std::filesystem::exists(item, error))
      return std::unexpected("the path does not exist: " + *path);
    // A folder opens itself and a file opens its parent: /a/b.txt gives /a.
    auto folder = std::filesystem::is_directory(item, error) ? item : item.parent_path();
    if (auto started = launcher(kOpenProgram, {folder.string()}); !started)
      return std::unexpected(started.error());
    return Json(nullptr);
  }};
  return plugin;
}

}  // namespace vantrel::opener
