// Finding and opening the database file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;
using db::testing::TempDir;
using vantrel::host::testing::scalar_int;
using vantrel::host::testing::scalar_text;

namespace {

// Checks how a database path is chosen, and what opening it does to the disk, the connection's
// settings and the reported error. The path cases call resolve_db_path alone; the opening cases
// use a temporary folder or the empty path, then read settings back or look at the files. This
// helper turns a throwing open into a returned StoreError, so that a case can compare message and
// causes. If the open succeeds, it records a failure and returns a substitute error, so the
// caller's comparisons still run.
db::StoreError open_error(const std::string& path) {
  try {
    db::open_connection(path);
  } catch (const db::StoreError& e) {
    return e;
  }
  ADD_FAILURE() << "opening " << path << " succeeded";
  return db::StoreError("no error");
}

// The empty string counts as a given path too; the default location is looked up for nullopt.
TEST(ResolveDbPath, GivenPathIsTakenAsItStands) {
  for (std::string given : {"", "relative/x.db", "/nowhere/at/all.db", "file:x.db?mode=ro"})
    EXPECT_EQ(db::resolve_db_path(given), given);
}

TEST(ResolveDbPath, MissingDefaultFileIsReportedAndNothingIsCreated) {
  TempDir data;
  // Moves the default location into the temporary folder, so the result does not depend on an
  // installation on this machine.
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  const auto expected_path = data.path() / "com.user.vantrel" / "vantrel.db";
  try {
    db::resolve_db_path(std::nullopt);
    FAIL() << "a missing default file was accepted";
  } catch (const db::StoreError& e) {
    EXPECT_EQ(std::string{e.what()},
              "Database not found at " + expected_path.string() +
                  ". Is Vantrel installed and has been opened at least once?");
    EXPECT_TRUE(e.causes().empty());
  }
  // Not even the parent folder may appear as a side effect of the lookup.
  EXPECT_FALSE(std::filesystem::exists(data.path() / "com.user.vantrel"));

  std::filesystem::create_directories(expected_path.parent_path());
  // An empty file is enough: the lookup accepts it without needing valid database content.
  std::ofstream{expected_path} << "";
  EXPECT_EQ(db::resolve_db_path(std::nullopt), expected_path.string());
}

TEST(OpenConnection, MissingFileInExistingFolderIsCreatedWithoutTables) {
  TempDir dir;
  const auto path = dir.path() / "new.db";
  auto connection = db::open_connection(path.string());
  EXPECT_TRUE(std::filesystem::exists(path));
  // The journal mode is stored in the file, but the busy timeout and foreign key switch belong to
  // one connection, so they must be read through this one.
  EXPECT_EQ(scalar_text(connection.database(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(scalar_int(connection.database(), "PRAGMA busy_timeout"), 5000);
  EXPECT_EQ(scalar_int(connection.database(), "PRAGMA foreign_keys"), 1);
  try {
    db::clients::list(connection, std::nullopt);
    FAIL() << "a file without tables was read";
  } catch (const db::StoreError& e) {
    EXPECT_STREQ(e.what(), "no such table: clients");
  }
}

// A --db-path file the tool server creates is the user's alone, as are its WAL and
// shared-memory files, whatever the umask; the umask itself is left as it was.
TEST(OpenConnection, ACreatedFileIsOwnerOnlyWhateverTheUmask) {
  // A file requested with 0666 would get 0644 under the first mask and 0666 under the second, so
  // 0600 cannot come from the mask.
  for (mode_t mask : {mode_t{022}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    TempDir dir;
    const mode_t previous = ::umask(mask);
    {
      auto connection = db::open_connection((dir.path() / "new.db").string());
      // The write brings the WAL and shared-memory files into being. They are checked inside this
      // block because closing the last connection normally removes them.
      connection.database().exec("CREATE TABLE t (x)");
      // umask returns the mask it replaces, so setting the same value again reads it without
      // changing it.
      EXPECT_EQ(::umask(mask), mask);
      for (const char* name : {"new.db", "new.db-wal", "new.db-shm"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(vantrel::host::testing::file_rights(dir.path() / name), 0600u);
      }
    }
    ::umask(previous);
  }
}

TEST(OpenConnection, EmptyPathOpensPrivateTemporaryDatabase) {
  auto connection = db::open_connection("");
  EXPECT_THROW(db::goals::get(connection, "x"), db::StoreError);
}

TEST(OpenConnection, FileIsSwitchedToWriteAheadLogForLaterConnections) {
  TempDir dir;
  const auto path = dir.path() / "plain.db";
  {
    auto plain = vantrel::sqlite::Database::open(path);
    plain.exec("PRAGMA journal_mode = DELETE; CREATE TABLE t (x)");
  }
  { auto connection = db::open_connection(path.string()); }
  // This connection sets no journal mode itself, so "wal" can only come from the file.
  auto later = vantrel::sqlite::Database::open(path);
  EXPECT_EQ(scalar_text(later, "PRAGMA journal_mode"), "wal");
}

TEST(OpenConnection, FailuresCarryTheirCauses) {
  TempDir dir;
  const std::string in_missing_folder = (dir.path() / "no-such-folder" / "x.db").string();
  auto cannot_open = open_error(in_missing_folder);
  EXPECT_EQ(std::string{cannot_open.what()}, "Failed to open database at " + in_missing_folder);
  EXPECT_EQ(cannot_open.causes(),
            (std::vector<std::string>{"unable to open database file",
                                      "Error code 14: unable to open database file"}));

  const auto not_a_database = dir.path() / "notes.txt";
  // SQLite reads the header at the first access, not at the open itself, so this failure carries
  // SQLite's own message on top. An empty file would not do here, as SQLite takes it for an empty
  // database.
  std::ofstream{not_a_database} << std::string(4096, 'x');
  auto refused = open_error(not_a_database.string());
  EXPECT_STREQ(refused.what(), "file is not a database");
  EXPECT_EQ(refused.causes(), (std::vector<std::string>{"Error code 26: file is not a database"}));

  // SQLite would open the path cut at the NUL; it is refused before that.
  const std::string with_nul = (dir.path() / "a").string() + std::string{"\0b.db", 5};
  auto nul = open_error(with_nul);
  // what() is a C string, so the comparison sees the path only up to the NUL.
  EXPECT_EQ(std::string{nul.what()}, "Failed to open database at " + (dir.path() / "a").string());
  EXPECT_EQ(nul.causes(), (std::vector<std::string>{"the path holds a NUL character"}));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));
}

}  // namespace
