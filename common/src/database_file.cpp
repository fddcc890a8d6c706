#include "vantrel/database_file.hpp"

#include "vantrel/private_files.hpp"
#include "vantrel/sqlite.hpp"

namespace vantrel {

void prepare_wal_database_file(const std::filesystem::path& file, int busy_timeout_ms) {
  create_private_file(file);
  auto db = sqlite::Database::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // Before any statement: the switch to WAL and the reads below must wait for a
  // process that is busy with the same file rather than fail at once.
  db.busy_timeout(busy_timeout_ms);
  // A file without pages is new, whoever created it: both programs switch a file they
  // create to WAL before writing to it, so nothing was written in another mode.
  auto pages = db.prepare("PRAGMA page_count");
  const bool is_new = pages.step() && pages.column_int64(0) == 0;
  pages.reset();
  if (!is_new) return;
  // Where the file system cannot hold a WAL file SQLite keeps the old mode and says
  // so; the file still works, only with coarser locking, as before.
  db.exec("PRAGMA journal_mode = WAL");
}

}  // namespace vantrel
