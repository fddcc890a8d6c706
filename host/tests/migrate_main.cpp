// Test helper: creates (when missing) and migrates a database file the way the
// desktop program does at start-up, so tests across the project get real files.
// Usage: vantrel-test-migrate PATH
#include <cstdio>

#include "migrations/migrator.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantrel-test-migrate PATH\n");
    return 2;
  }
  try {
    auto db = vantrel::sqlite::Database::open(argv[1]);
    db.busy_timeout(5000);
    db.exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;");
    auto migrations = vantrel::host::local_db_migrations();
    if (auto applied = vantrel::host::apply_migrations(db, migrations); !applied) {
      std::fprintf(stderr, "%s\n", applied.error().c_str());
      return 1;
    }
  } catch (const vantrel::sqlite::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
