#pragma once

#include <filesystem>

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

}  // namespace vantrel
