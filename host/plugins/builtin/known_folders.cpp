/*
 * Turns a folder name into a path, working only from the values and functions in the
 * FolderEnvironment it is given. process_folder_environment fills that struct from the running
 * program, and known_folder then tries the name against the base folders, the user folders listed
 * in user-dirs.dirs and the program's own folders. known_folder neither creates a folder nor
 * checks that it exists. A known name without a folder here fails with a different text from an
 * unknown name.
 */
#include "builtin/known_folders.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "vantrel/data_folder.hpp"

namespace vantrel::builtin {
namespace {

using std::filesystem::path;

// An XDG base folder: the variable when it holds an absolute path, else the fallback
// under the home folder.
path base_folder(const FolderEnvironment& env, std::string_view variable,
                 std::string_view fallback) {
  // A relative value counts as unset: XDG_CACHE_HOME=cache with the home /home/u gives
  // /home/u/.cache.
  if (auto value = env.variable(variable); value && path(*value).is_absolute()) return *value;
  return env.home / fallback;
}

// A user folder from user-dirs.dirs: lines such as XDG_DOWNLOAD_DIR="$HOME/Downloads".
std::optional<path> user_folder(const FolderEnvironment& env, std::string_view key) {
  // The file is looked up in the config base folder, so XDG_CONFIG_HOME moves it too. Empty text
  // means the loop finds nothing.
  std::istringstream lines(
      env.read_file(base_folder(env, "XDG_CONFIG_HOME", ".config") / "user-dirs.dirs"));
  std::string line;
  const std::string wanted = "XDG_" + std::string(key) + "_DIR=";
  std::optional<path> found;
  while (std::getline(lines, line)) {
    if (!line.starts_with(wanted)) continue;
    std::string value = line.substr(wanted.size());
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // With the home /home/u, "$HOME/Music" loses its first 6 characters and becomes /home/u/Music.
    // Other relative values leave `found` as it is. The loop runs to the end, so a later usable
    // line replaces an earlier one.
    if (value == "$HOME")
      found = env.home;
    else if (value.starts_with("$HOME/"))
      found = env.home / value.substr(6);
    else if (path(value).is_absolute())
      found = value;
  }
  return found;
}

std::string no_folder(std::string_view name) {
  return "this system names no `" + std::string(name) + "` folder";
}

}  // namespace

// known_folder uses this list only for its unknown-name failure. A new name needs a branch there
// as well as an entry here.
const std::vector<std::string_view>& known_folder_names() {
  static const std::vector<std::string_view> names = {
      "home",     "temp",      "cache",      "config",       "data",     "localData",
      "runtime",  "font",      "executable", "resource",     "desktop",  "document",
      "download", "audio",     "picture",    "public",       "template", "video",
      "appCache", "appConfig", "appData",    "appLocalData", "appLog"};
  return names;
}

std::expected<path, std::string> known_folder(std::string_view name, const FolderEnvironment& env) {
  static const std::map<std::string_view, std::string_view> user_keys = {
      {"desktop", "DESKTOP"},    {"document", "DOCUMENTS"}, {"download", "DOWNLOAD"},
      {"audio", "MUSIC"},        {"picture", "PICTURES"},   {"public", "PUBLICSHARE"},
      {"template", "TEMPLATES"}, {"video", "VIDEOS"}};
  if (name == "home") return env.home;
  if (name == "temp") {
    auto tmp = env.variable("TMPDIR");
    return tmp && path(*tmp).is_absolute() ? path(*tmp) : path("/tmp");
  }
  if (name == "cache") return base_folder(env, "XDG_CACHE_HOME", ".cache");
  if (name == "config") return base_folder(env, "XDG_CONFIG_HOME", ".config");
  if (name == "data" || name == "localData")
    return base_folder(env, "XDG_DATA_HOME", ".local/share");
  if (name == "font") return base_folder(env, "XDG_DATA_HOME", ".local/share") / "fonts";
  if (name == "runtime") {
    auto runtime = env.variable("XDG_RUNTIME_DIR");
    // Unlike the base folders, the runtime folder has no fallback under the home folder.
    if (!runtime || !path(*runtime).is_absolute()) return std::unexpected(no_folder(name));
    return path(*runtime);
  }
  if (name == "executable") return env.home / ".local/bin";
  if (name == "resource") {
    if (env.executable.empty()) return std::unexpected(no_folder(name));
    return env.executable.parent_path();
  }
  if (auto key = user_keys.find(name); key != user_keys.end()) {
    if (auto folder = user_folder(env, key->second)) return *folder;
    // The desktop is the one user folder with a fallback; the others fail when user-dirs.dirs
    // gives no usable line.
    if (name == "desktop") return env.home / "Desktop";
    return std::unexpected(no_folder(name));
  }
  if (name == "appCache") return base_folder(env, "XDG_CACHE_HOME", ".cache") / env.identifier;
  if (name == "appConfig") return base_folder(env, "XDG_CONFIG_HOME", ".config") / env.identifier;
  if (name == "appData" || name == "appLocalData" || name == "appLog") {
    if (!env.app_data) return std::unexpected(no_folder(name));
    return name == "appLog" ? *env.app_data / "logs" : *env.app_data;
  }
  std::string known;
  for (auto folder : known_folder_names())
    known += (known.empty() ? "" : ", ") + std::string(folder);
  return std::unexpected("unknown directory `" + std::string(name) + "`: expected one of " + known);
}

FolderEnvironment process_folder_environment() {
  FolderEnvironment env;
  env.variable = [](std::string_view variable) -> std::optional<std::string> {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy. A
    // variable set to nothing counts as unset.
    const char* value = std::getenv(std::string(variable).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
  };
  env.home = vantrel::home_folder().value_or(path("/"));
  std::error_code error;
  // With an error_code this does not throw: an unreadable link gives an empty path, and `resource`
  // then fails in known_folder.
  env.executable = std::filesystem::read_symlink("/proc/self/exe", error);
  env.identifier = std::string(vantrel::app_identifier);
  env.app_data = vantrel::app_data_folder();
  env.read_file = [](const path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  return env;
}

}  // namespace vantrel::builtin
