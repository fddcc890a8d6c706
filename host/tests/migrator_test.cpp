/*
 * Pins the built-in migration texts byte for byte, then runs the migrator on real SQLite files in
 * a temporary folder. The golden table feeds two tests: one compares it with the texts themselves,
 * the other with the rows the migrator stores. The remaining tests prepare a file in some earlier,
 * tampered or broken state, migrate it and check the error text and what is left. The fixture's
 * helpers open their own connection, so state passes from one step to the next only through the
 * file on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "test_db.hpp"

namespace vantrel::host {
namespace {

using testing::TempDir;

// Takes `unsigned char` so that a byte of 0x80 or more cannot give a negative index. The high half
// comes first: byte 0x6e becomes "6e", and a 48-byte SHA-384 digest becomes 96 characters.
std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// The length and line feed count add nothing to the checksum's strictness, but they show what kind
// of change was made when the checksum differs.
struct Golden {
  std::int64_t version;
  const char* description;
  std::size_t length;
  std::size_t line_feeds;
  const char* sha384;
};

// Stored files carry these checksums; a change here means existing files are refused.
const std::vector<Golden> golden = {
    {1, "create_initial_tables", 3117, 71,
     "6e486b74ee851595cc84b78175ae29e9413a054eea8dd8a0b1f607e6efbb641cf353595526d9d8877354a22b1bfc3"
     "8a3"},
    {2, "add_description_to_tasks", 46, 0,
     "1171d2f3ee3fd302b65e55285799682ad6ac1f547954e2d64ad0a1306332a3bfa77b6ad5af0ae1671a70ea8a751cf"
     "9c3"},
    {3, "add_tag_to_projects", 102, 1,
     "ddd2d1ed22bb7c7eabc9c88c3710d108895b31dbbe5a2c5df68c9978728bf7dcdb67926cd7c632408e4283c44dcb7"
     "745"},
    {4, "add_data_owner", 188, 6,
     "8666af3b7c6728ce62f0fdbbca3d330fc6183d524dd30d5679f9c3b3c3b7f966b7c55a56404c0a158406d01678f822"
     "b2"},
};

TEST(MigrationTexts, KeepTheirExactBytesAndChecksums) {
  auto migrations = local_db_migrations();
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(migrations.size(), golden.size());
  for (std::size_t i = 0; i < golden.size(); ++i) {
    SCOPED_TRACE(golden[i].description);
    const auto& m = migrations[i];
    EXPECT_EQ(m.version, golden[i].version);
    EXPECT_EQ(m.description, golden[i].description);
    EXPECT_EQ(m.kind, MigrationKind::up);
    EXPECT_EQ(m.sql.size(), golden[i].length);
    EXPECT_EQ(static_cast<std::size_t>(std::count(m.sql.begin(), m.sql.end(), '\n')),
              golden[i].line_feeds);
    // A carriage return or tab would come from an editor or checkout rewriting whitespace, which
    // changes the hashed bytes although the SQL means the same.
    EXPECT_EQ(m.sql.find_first_of("\r\t"), std::string::npos);
    EXPECT_EQ(hex(migration_checksum(m.sql)), golden[i].sha384);
  }
  // The line break and indentation around the SQL are part of the hashed text, so trimming them
  // would change the checksum.
  EXPECT_TRUE(migrations[0].sql.starts_with("\n                PRAGMA foreign_keys = ON;\n"));
  EXPECT_TRUE(migrations[0].sql.ends_with(";\n            "));
}

class Migrator : public ::testing::Test {
 protected:
  sqlite::Database open() { return testing::open_db(dir_ / "vantrel.db"); }

  // Passing a shorter or altered list stands for a program with other migrations; the default is
  // the full built-in list. The list is taken by value, so the caller's copy stays usable.
  std::expected<void, std::string> migrate(
      std::vector<SchemaMigration> migrations = local_db_migrations()) {
    auto db = open();
    return apply_migrations(db, migrations);
  }

  // The inner query sorts before group_concat joins, giving text such as "1,2". For an empty table
  // group_concat yields NULL, which coalesce turns into an empty string.
  std::string versions() {
    auto db = open();
    return testing::scalar_text(db,
                                "SELECT coalesce(group_concat(version), '') FROM "
                                "(SELECT version FROM _schema_migrations ORDER BY version)");
  }

  bool has_column(const char* table, const char* column) {
    auto db = open();
    return testing::scalar_int(db, std::string{"SELECT count(*) FROM pragma_table_info('"} + table +
                                       "') WHERE name = '" + column + "'") == 1;
  }

  TempDir dir_;
};

TEST_F(Migrator, NewFileGetsABookkeepingRowPerMigrationWithItsChecksum) {
  ASSERT_TRUE(migrate());
  auto db = open();
  auto rows = db.prepare(
      "SELECT version, description, success, checksum, execution_time, installed_on "
      "FROM _schema_migrations ORDER BY version");
  for (const auto& g : golden) {
    ASSERT_TRUE(rows.step());
    EXPECT_EQ(rows.column_int64(0), g.version);
    EXPECT_EQ(rows.column_text(1), g.description);
    EXPECT_EQ(rows.column_int64(2), 1);
    auto checksum = rows.column_blob(3);
    EXPECT_EQ(checksum.size(), 48U);
    // The blob holds raw bytes that may include zero, so the view is built from pointer and size,
    // not from a terminated string.
    EXPECT_EQ(hex({reinterpret_cast<const char*>(checksum.data()), checksum.size()}), g.sha384);
    EXPECT_GT(rows.column_int64(4), 0) << "execution time is filled in after the commit";
    EXPECT_FALSE(rows.column_text(5).empty());
  }
  EXPECT_FALSE(rows.step());
}

TEST_F(Migrator, SecondRunAppliesNothing) {
  ASSERT_TRUE(migrate());
  auto db = open();
  // Joins both time fields of the rows, so a row that was rewritten or timed again would change
  // the text.
  auto before = testing::scalar_text(
      db, "SELECT group_concat(installed_on || execution_time) FROM _schema_migrations");
  ASSERT_TRUE(migrate());
  EXPECT_EQ(testing::scalar_text(
                db, "SELECT group_concat(installed_on || execution_time) FROM _schema_migrations"),
            before);
}

TEST_F(Migrator, FileWithOnlyTheFirstMigrationGetsTheOthers) {
  auto all = local_db_migrations();
  ASSERT_TRUE(migrate({all[0]}));
  EXPECT_FALSE(has_column("tasks", "description"));
  ASSERT_TRUE(migrate());
  EXPECT_EQ(versions(), "1,2,3,4");
  EXPECT_TRUE(has_column("tasks", "description"));
  EXPECT_TRUE(has_column("projects", "tagColor"));
  EXPECT_TRUE(has_column("data_owner", "user_id"));
}

struct Refusal {
  const char* what;
  const char* tamper;  // run on a fully migrated file
  const char* text;
};

TEST_F(Migrator, RefusesTamperedBookkeepingWithItsText) {
  // Setting `success` to 0 leaves the checksum valid, so those cases reach the partial check
  // alone. With versions 2, 3 and 4 all marked, the error must name 2.
  const std::vector<Refusal> cases = {
      {"unknown version",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
       "VALUES (99, 'future', 1, x'00', 1)",
       "migration 99 was previously applied but is missing in the resolved migrations"},
      {"partially applied, checksums intact",
       "UPDATE _schema_migrations SET success = 0 WHERE version = 2",
       "migration 2 is partially applied; fix and remove row from `_schema_migrations` table"},
      {"lowest partial version named first",
       "UPDATE _schema_migrations SET success = 0 WHERE version >= 2",
       "migration 2 is partially applied; fix and remove row from `_schema_migrations` table"},
      {"stored checksum differs",
       "UPDATE _schema_migrations SET checksum = x'00' WHERE version = 3",
       "migration 3 was previously applied but has been modified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from a new file; otherwise the previous case's tampering would still be
    // there and the first migrate() would be refused.
    std::filesystem::remove(dir_ / "vantrel.db");
    ASSERT_TRUE(migrate());
    {
      // The block closes this connection before migrate() opens its own.
      auto db = open();
      db.exec(c.tamper);
    }
    auto result = migrate();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.text);
  }
}

TEST_F(Migrator, ModifiedTextIsRefusedAndLaterMigrationsAreNotTried) {
  auto all = local_db_migrations();
  ASSERT_TRUE(migrate({all[0], all[1]}));
  auto changed = all;
  // Seven characters become eight and the SQL still means the same, so the refusal rests on the
  // text alone. If "id TEXT" were not found, replace() would throw std::out_of_range.
  changed[0].sql.replace(changed[0].sql.find("id TEXT"), 7, "id  TEXT");  // one more space
  auto result = migrate(changed);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "migration 1 was previously applied but has been modified");
  EXPECT_EQ(versions(), "1,2");
  EXPECT_FALSE(has_column("projects", "tag"));
}

TEST_F(Migrator, FailingStatementLeavesNoTraceAndKeepsEarlierMigrations) {
  {
    // A file that already has the column but no record of the migration that adds it.
    auto all = local_db_migrations();
    ASSERT_TRUE(migrate({all[0]}));
    auto db = open();
    db.exec("ALTER TABLE tasks ADD COLUMN description TEXT");
  }
  auto result = migrate();
  ASSERT_FALSE(result);
  // The column already exists, so migration 2 fails on its own ALTER TABLE. Version 1 stays
  // recorded, and migration 3, which adds `tag`, is not reached.
  EXPECT_EQ(result.error(), "while executing migration 2: duplicate column name: description");
  EXPECT_EQ(versions(), "1");
  EXPECT_FALSE(has_column("projects", "tag"));
}

TEST_F(Migrator, MultiStatementMigrationRollsBackWhole) {
  auto all = local_db_migrations();
  auto broken = all;
  // The first statement succeeds and the second fails, so `tag` can only be absent afterwards if
  // the whole text ran in one transaction.
  broken[2].sql =
      "ALTER TABLE projects ADD COLUMN tag TEXT; ALTER TABLE nowhere ADD COLUMN x TEXT;";
  auto result = migrate(broken);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "while executing migration 3: no such table: nowhere");
  EXPECT_EQ(versions(), "1,2");
  EXPECT_FALSE(has_column("projects", "tag"));
  ASSERT_TRUE(migrate());  // the real text still applies afterwards
  EXPECT_EQ(versions(), "1,2,3,4");
}

TEST_F(Migrator, BackwardMigrationsAreNeverApplied) {
  auto all = local_db_migrations();
  // Shares version 4 with a forward migration, so only its kind tells them apart. Had it run, the
  // `tasks` table would be gone.
  all.push_back({4, "drop_everything", "DROP TABLE tasks;", MigrationKind::down});
  ASSERT_TRUE(migrate(all));
  EXPECT_EQ(versions(), "1,2,3,4");
  EXPECT_TRUE(has_column("tasks", "id"));
}

TEST_F(Migrator, FileThatIsNotADatabaseIsRefusedAndKeptAsItWas) {
  // The content must not be empty: SQLite takes an empty file for a new database, while these
  // bytes lack its header.
  const std::string garbage(4096, 'x');
  {
    std::ofstream out(dir_ / "vantrel.db", std::ios::binary);
    out << garbage;
  }
  auto result = migrate();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "file is not a database");
  std::ifstream in(dir_ / "vantrel.db", std::ios::binary);
  // Stream buffer iterators copy the bytes unchanged, without skipping whitespace; the empty
  // braces are the end iterator.
  std::string after{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(after, garbage);
}

}  // namespace
}  // namespace vantrel::host
