#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vantrel {

// Makes sure `file` exists as a database file and that a new one is in the WAL journal
// mode, which the file keeps for every later connection of either program. A missing
// file is created with owner-only rights (0600). An existing file that already holds
// data keeps its journal mode.
//
// Any number of processes (and threads) may call this on the same new file at once:
// they take turns through a lock on the file's folder, the first one switches the file
// to WAL and the others find it so; each waits up to `busy_timeout_ms` for a process
// already using the file. Throws sqlite::Error.
void prepare_wal_database_file(const std::filesystem::path& file, int busy_timeout_ms);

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
