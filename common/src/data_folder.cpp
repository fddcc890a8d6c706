/*
 * Finds the database path through a chain of lookups: the file path builds on the application
 * folder, which builds on the data root, which tries the environment before the password database.
 * An empty result at one link passes straight up to the caller. Paths are only computed here, so a
 * returned folder may not exist yet.
 */
#include "vantrel/data_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vantrel {
namespace {

std::optional<std::filesystem::path> absolute_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path{value};
  // A relative value such as "data" counts as unset; otherwise the result would change with the
  // working directory.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> home_from_passwd() {
  long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it knows no limit, so 16384 bytes are used instead.
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives return code 0 with `found` null, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || *found->pw_dir == '\0')
    return std::nullopt;
  std::filesystem::path home{found->pw_dir};
  if (!home.is_absolute()) return std::nullopt;
  return home;
}

}  // namespace

std::optional<std::filesystem::path> home_folder() {
  if (auto home = absolute_env("HOME")) return *home;
  return home_from_passwd();
}

std::optional<std::filesystem::path> user_data_root() {
  if (auto xdg = absolute_env("XDG_DATA_HOME")) return *xdg;
  if (auto home = absolute_env("HOME")) return *home / ".local" / "share";
  if (auto home = home_from_passwd()) return *home / ".local" / "share";
  return std::nullopt;
}

std::optional<std::filesystem::path> app_data_folder() {
  auto root = user_data_root();
  if (!root) return std::nullopt;
  return *root / std::filesystem::path{app_identifier};
}

std::optional<std::filesystem::path> default_database_path() {
  auto folder = app_data_folder();
  if (!folder) return std::nullopt;
  return *folder / std::filesystem::path{database_file_name};
}

}  // namespace vantrel
