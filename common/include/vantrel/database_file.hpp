#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vantrel {

// How long a start waits for its turn on the data folder before it gives up.
inline constexpr std::chrono::milliseconds folder_lock_limit{10'000};

// The folder's lock stayed with another process past the limit. what() names the folder.
class FolderLockTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes sure `file` exists as a database file and that a new one is in the WAL journal
// mode, which the file keeps for every later connection of either program. A missing
// file is created with owner-only rights (0600). An existing file that already holds
// data keeps its journal mode.
//
// Any number of processes (and threads) may call this on the same new file at once:
// they take turns through a lock on the file's folder, the first one switches the file
// to WAL and the others find it so; each waits up to `busy_timeout_ms` for a process
// already using the file. Throws sqlite::Error, or FolderLockTimeout when the folder's
// lock cannot be had within `lock_limit` (a start that hangs holding it).
void prepare_wal_database_file(const std::filesystem::path& file, int busy_timeout_ms,
                               std::chrono::milliseconds lock_limit = folder_lock_limit);

// Which file a path names at this moment; none when the path names nothing.
struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> file_identity(const std::filesystem::path& file);

// Why a database file that was removed or replaced under a running program is no longer
// used: "The database file PATH was removed or replaced after it was opened".
std::string moved_database_text(const std::filesystem::path& file);
// The same for a write refused for that reason, adding that the change was not saved.
std::string moved_database_write_text(const std::filesystem::path& file);

}  // namespace vantrel
