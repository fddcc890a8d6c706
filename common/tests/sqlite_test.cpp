/*
 * Exercises the SQLite wrapper against real database files: transactions, error reporting, binding
 * and reading values, open flags, and noticing a replaced file. Every test starts with a fresh
 * folder holding a database with one table t, whose NOT NULL column serves to provoke failures.
 */
#include "vantrel/sqlite.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace vantrel::sqlite {
namespace {

class SqliteWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrel-sqlite-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    db_ = std::make_unique<Database>(Database::open(dir_ / "t.db"));
    db_->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
  }
  void TearDown() override {
    // The connection is closed before its folder is deleted, so SQLite can still finish its work
    // on the files.
    db_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::int64_t count() {
    auto stmt = db_->prepare("SELECT count(*) FROM t");
    stmt.step();
    return stmt.column_int64(0);
  }
  std::filesystem::path dir_;
  std::unique_ptr<Database> db_;
};

TEST_F(SqliteWrapper, TransactionLeftWithoutCommitRollsBack) {
  {
    // The inner scope ends the transaction without a commit, so the count afterwards sees what the
    // destructor left behind.
    Transaction tx{*db_, BeginMode::Immediate};
    db_->exec("INSERT INTO t (v) VALUES ('a')");
  }
  EXPECT_EQ(count(), 0);
  EXPECT_FALSE(db_->in_transaction());
}

TEST_F(SqliteWrapper, CommittedTransactionKeepsItsRows) {
  Transaction tx{*db_, BeginMode::Deferred};
  db_->exec("INSERT INTO t (v) VALUES ('a')");
  tx.commit();
  EXPECT_EQ(count(), 1);
  // The first commit finished the transaction, so a second one must throw rather than pass
  // silently.
  EXPECT_THROW(tx.commit(), Error);  // nothing left to commit
}

TEST_F(SqliteWrapper, StatementFailingMidwayInsideTransactionLeavesNothing) {
  {
    Transaction tx{*db_, BeginMode::Immediate};
    db_->exec("INSERT INTO t (v) VALUES ('a')");
    // SQLite itself undoes just the failing statement here. The earlier row 'a' disappears because
    // tx then goes out of scope uncommitted.
    EXPECT_THROW(db_->exec("INSERT INTO t (v) VALUES (NULL)"), Error);
  }
  EXPECT_EQ(count(), 0);
}

TEST_F(SqliteWrapper, ErrorsCarryMessageAndExtendedCode) {
  try {
    db_->exec("INSERT INTO t (v) VALUES (NULL)");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "NOT NULL constraint failed: t.v");
    // The primary code is the low byte of the extended one: SQLITE_CONSTRAINT_NOTNULL is 1299,
    // which is 19 + 5 * 256, and 19 is SQLITE_CONSTRAINT.
    EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
    EXPECT_EQ(e.extended_code(), SQLITE_CONSTRAINT_NOTNULL);
  }
  try {
    // A syntax error already shows when the statement is prepared, with no step needed.
    db_->prepare("SELEC 1");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "near \"SELEC\": syntax error");
  }
}

// Parameters count from 1 and columns from 0, so the value bound at 5 is read back at 4. The
// integer needs more than 32 bits, and the text and blob hold zero bytes, so a narrowed number or
// a text cut at a NUL would show.
TEST_F(SqliteWrapper, BindsAndReadsEveryStorageClass) {
  auto stmt = db_->prepare("SELECT ?1, ?2, ?3, ?4, ?5");
  const unsigned char bytes[] = {0, 1, 255};
  stmt.bind(1, std::int64_t{1} << 40)
      .bind(2, 2.5)
      .bind(3, std::string_view{"x\0y", 3})
      .bind_null(4);
  stmt.bind_blob(5, bytes);
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.column_int64(0), std::int64_t{1} << 40);
  EXPECT_EQ(stmt.column_double(1), 2.5);
  EXPECT_EQ(stmt.column_text(2), std::string("x\0y", 3));
  EXPECT_TRUE(stmt.is_null(3));
  EXPECT_EQ(stmt.column_optional_text(3), std::nullopt);
  EXPECT_EQ(stmt.column_blob(4), (std::vector<unsigned char>{0, 1, 255}));
}

TEST_F(SqliteWrapper, OpenInAFolderThatDoesNotExistFails) {
  EXPECT_THROW(Database::open(dir_ / "missing" / "x.db"), Error);
  // Without SQLITE_OPEN_CREATE an absent file is an error, and the failed open must not leave an
  // empty file behind.
  EXPECT_THROW(Database::open(dir_ / "none.db", SQLITE_OPEN_READWRITE), Error);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.db"));
}

// A connection tells when the file it opened is no longer the one at its path; a
// database without a path never counts as moved.
TEST_F(SqliteWrapper, HasMovedOnceItsFileIsRemovedOrReplaced) {
  // The expected name goes through canonical() in case the temporary folder is reached through a
  // symbolic link.
  EXPECT_EQ(db_->file_name(), (std::filesystem::canonical(dir_) / "t.db").string());
  EXPECT_FALSE(db_->has_moved());
  {
    auto other = Database::open(dir_ / "other.db");
    other.exec("CREATE TABLE t (v TEXT)");
  }
  // The rename puts another file at the path while db_ still holds the old one open. The removal
  // below then leaves the path with no file at all.
  std::filesystem::rename(dir_ / "other.db", dir_ / "t.db");
  EXPECT_TRUE(db_->has_moved()) << "replaced";
  std::filesystem::remove(dir_ / "t.db");
  EXPECT_TRUE(db_->has_moved()) << "removed";

  for (const char* no_path : {"", ":memory:"}) {
    SCOPED_TRACE(no_path);
    auto db = Database::open(no_path);
    db.exec("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('x')");
    EXPECT_EQ(db.file_name(), "");
    EXPECT_FALSE(db.has_moved());
  }
}

}  // namespace
}  // namespace vantrel::sqlite
