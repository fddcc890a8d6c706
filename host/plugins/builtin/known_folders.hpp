#pragma once

// The well-known folders by name, with this platform's meaning: the XDG base folders,
// the user folders of `user-dirs.dirs`, and the program's own folders, of which the data
// folder is the one that holds the database.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::builtin {

struct FolderEnvironment {
  std::function<std::optional<std::string>(std::string_view)> variable;  // the environment
  std::filesystem::path home;
  std::filesystem::path executable;               // the running program file
  std::string identifier;                         // "com.user.vantrel"
  std::optional<std::filesystem::path> app_data;  // the database's folder
  // The contents of user-dirs.dirs, read from the config folder; empty when missing.
  std::function<std::string(const std::filesystem::path&)> read_file;
};

// The folder names `resolve_directory` knows, in the order the reference lists them.
const std::vector<std::string_view>& known_folder_names();

std::expected<std::filesystem::path, std::string> known_folder(std::string_view name,
                                                               const FolderEnvironment& env);

// The environment of the running program.
FolderEnvironment process_folder_environment();

}  // namespace vantrel::builtin
