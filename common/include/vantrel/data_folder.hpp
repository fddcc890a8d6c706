#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vantrel {

// Name of the per-user folder that holds the database; both programs use it.
inline constexpr std::string_view app_identifier = "com.user.vantrel";
inline constexpr std::string_view database_file_name = "vantrel.db";

// The user's home folder: $HOME when it is set and absolute, else the home folder from
// the password database. Empty when neither can be found.
std::optional<std::filesystem::path> home_folder();

// The user's per-user application-data folder: $XDG_DATA_HOME when it is set and
// absolute, else $HOME/.local/share, else the home folder from the password database
// joined with .local/share. Empty when none of these can be found.
std::optional<std::filesystem::path> user_data_root();

// user_data_root() joined with the application identifier.
std::optional<std::filesystem::path> app_data_folder();

// app_data_folder() joined with the database file name.
std::optional<std::filesystem::path> default_database_path();

}  // namespace vantrel
