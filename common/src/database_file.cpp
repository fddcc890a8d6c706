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
  // A file without pages is new, whoever created it: every program that creates the
  // file comes through here, so none has written to it in another journal mode.
  auto pages = db.prepare("PRAGMA page_count");
  const bool is_new = pages.step() && pages.column_int64(0) == 0;
  pages.reset();
  if (!is_new) return;
  auto mode = db.prepare("PRAGMA journal_mode = WAL");
  const std::string result = mode.step() ? mode.column_text(0) : std::string{};
  if (result != "wal")
    throw sqlite::Error(SQLITE_ERROR,
                        "the database file could not be switched to WAL (" + result + ")");
}

}  // namespace vantrel
