// The schema that a new file reaches, read back through SQLite's own catalogue.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "test_db.hpp"

namespace vantrel::host {
namespace {

using testing::TempDir;

struct Column {
  std::string name;
  std::string type;
  bool not_null;
  // The default as SQL text, not as a value: a text default keeps its quotes, as in `'ideation'`,
  // and a number is the string "0". Empty means that the column declares no default.
  std::optional<std::string> default_value;
  bool primary_key;
};

struct ForeignKey {
  std::string from, table, to, on_update, on_delete;
};

// Both lists are compared by position. Columns stand in declaration order, foreign keys in
// alphabetical order of `from`, as the queries below sort them.
struct TableShape {
  std::string name;
  std::vector<Column> columns;
  std::vector<ForeignKey> foreign_keys;
};

// The expression itself, as the catalogue reports it, not a time. It must stay above
// `expected_tables`, which copies it while being initialised; objects in one source file are
// initialised from top to bottom.
const std::string now = "datetime('now')";

// The order of the tables does not matter, but the order within a table does. Columns added by a
// later migration come last, because ALTER TABLE appends: `tag` and `tagColor` end `projects`, and
// `description` ends `tasks`. The bookkeeping table is left out here and only checked by name. A
// new migration that changes a table needs its entry changed here too.
const std::vector<TableShape> expected_tables = {
    {"clients",
     {{"id", "TEXT", true, {}, true},
      {"name", "TEXT", true, {}, false},
      {"email", "TEXT", false, {}, false},
      {"company", "TEXT", false, {}, false},
      {"created_at", "TEXT", true, now, false},
      {"updated_at", "TEXT", true, now, false}},
     {}},
    {"day_reviews",
     {{"id", "TEXT", true, {}, true},
      {"date", "TEXT", true, {}, false},
      {"note", "TEXT", false, {}, false},
      {"created_at", "TEXT", false, now, false}},
     {}},
    {"goals",
     {{"id", "TEXT", true, {}, true},
      {"created_at", "TEXT", true, now, false},
      {"deadline", "TEXT", false, {}, false},
      {"title", "TEXT", false, {}, false},
      {"description", "TEXT", false, {}, false},
      {"tag", "TEXT", false, {}, false},
      {"tagColor", "TEXT", false, {}, false},
      {"isCompleted", "INTEGER", true, "0", false}},
     {}},
    {"projects",
     {{"id", "TEXT", true, {}, true},
      {"client_id", "TEXT", false, {}, false},
      {"name", "TEXT", true, {}, false},
      {"status", "TEXT", true, "'ideation'", false},
      {"type", "TEXT", true, "'Project'", false},
      {"due_date", "TEXT", false, {}, false},
      {"description", "TEXT", false, {}, false},
      {"created_at", "TEXT", true, now, false},
      {"updated_at", "TEXT", true, now, false},
      {"tag", "TEXT", false, {}, false},
      {"tagColor", "TEXT", false, {}, false}},
     {{"client_id", "clients", "id", "NO ACTION", "NO ACTION"}}},
    {"tasks",
     {{"id", "TEXT", true, {}, true},
      {"project_id", "TEXT", false, {}, false},
      {"title", "TEXT", true, {}, false},
      {"completed", "INTEGER", true, "0", false},
      {"position", "INTEGER", true, "0", false},
      {"created_at", "TEXT", true, now, false},
      {"tags", "TEXT", true, "'[]'", false},
      {"date", "TEXT", false, {}, false},
      {"goal_id", "TEXT", false, {}, false},
      {"description", "TEXT", false, {}, false}},
     {{"goal_id", "goals", "id", "NO ACTION", "CASCADE"},
      {"project_id", "projects", "id", "NO ACTION", "CASCADE"}}},
    {"sync_outbox",
     {{"id", "TEXT", true, {}, true},
      {"table_name", "TEXT", true, {}, false},
      {"record_id", "TEXT", true, {}, false},
      {"op", "TEXT", true, {}, false},
      {"payload", "TEXT", false, {}, false},
      {"created_at", "TEXT", true, now, false},
      {"synced_at", "TEXT", false, {}, false}},
     {}},
    {"data_owner",
     {{"id", "INTEGER", true, {}, true},
      {"user_id", "TEXT", true, {}, false},
      {"email", "TEXT", true, {}, false},
      {"claimed_at", "TEXT", true, now, false}},
     {}},
};

// Gives each test a new file on which all built-in migrations have run, with the connection that
// ran them still open in `db_`.
class NewFile : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.emplace(testing::open_db(dir_ / "vantrel.db"));
    auto migrations = local_db_migrations();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the full
    // schema.
    ASSERT_TRUE(apply_migrations(*db_, migrations).has_value());
  }
  // Declared before `db_` and therefore destroyed after it, so the connection is closed before the
  // folder object goes away.
  TempDir dir_;
  std::optional<sqlite::Database> db_;
};

TEST_F(NewFile, HasExactlyItsTablesAndTheBookkeepingTable) {
  std::vector<std::string> names;
  // Names starting with `sqlite_` are reserved for SQLite's own tables and are filtered out. The
  // default ordering compares bytes, and an underscore sorts before lower-case letters, which puts
  // `_schema_migrations` first.
  auto stmt = db_->prepare(
      "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY "
      "name");
  while (stmt.step()) names.push_back(stmt.column_text(0));
  EXPECT_EQ(names, (std::vector<std::string>{"_schema_migrations", "clients", "data_owner",
                                             "day_reviews", "goals", "projects", "sync_outbox",
                                             "tasks"}));
  // Without triggers the schema writes no outbox rows by itself; a row appears there only when a
  // statement inserts it.
  EXPECT_EQ(testing::scalar_int(*db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"),
            0);
}

TEST_F(NewFile, TablesHaveTheirColumnsInOrder) {
  for (const auto& table : expected_tables) {
    SCOPED_TRACE(table.name);
    // table_xinfo also lists hidden and generated columns, which table_info leaves out, so such a
    // column cannot slip past. `notnull` is quoted because it is an SQL keyword, and `cid` is the
    // column's position in the table.
    auto stmt = db_->prepare(
        "SELECT name, type, \"notnull\", dflt_value, pk, hidden "
        "FROM pragma_table_xinfo(?1) ORDER BY cid");
    stmt.bind(1, std::string_view{table.name});
    std::vector<Column> actual;
    while (stmt.step()) {
      EXPECT_EQ(stmt.column_int64(5), 0) << "hidden column";
      // `pk` is the column's place within the primary key, counted from 1, and 0 for a column
      // outside it, so any nonzero value means key.
      actual.push_back({stmt.column_text(0), stmt.column_text(1), stmt.column_int64(2) != 0,
                        stmt.column_optional_text(3), stmt.column_int64(4) != 0});
    }
    // Has to be fatal: the loop below indexes both lists with `i`, and a missing column would make
    // it read past the end.
    ASSERT_EQ(actual.size(), table.columns.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE(table.columns[i].name);
      EXPECT_EQ(actual[i].name, table.columns[i].name);
      EXPECT_EQ(actual[i].type, table.columns[i].type);
      // SQLite lets a TEXT primary key hold NULL in an ordinary table unless NOT NULL is written
      // out, so the `true` expected for the id columns checks that it is.
      EXPECT_EQ(actual[i].not_null, table.columns[i].not_null);
      EXPECT_EQ(actual[i].default_value, table.columns[i].default_value);
      EXPECT_EQ(actual[i].primary_key, table.columns[i].primary_key);
    }
    // An ordinary rowid table: the implicit row number orders same-second outbox entries.
    EXPECT_EQ(testing::scalar_int(*db_, "SELECT count(*) FROM sqlite_schema WHERE name = '" +
                                            table.name + "' AND sql LIKE '%WITHOUT ROWID%'"),
              0);
  }
}

TEST_F(NewFile, ForeignKeysHaveTheirActions) {
  for (const auto& table : expected_tables) {
    SCOPED_TRACE(table.name);
    // The quoted names are SQL keywords. Sorting by `from` makes the result independent of the
    // order in which SQLite lists the constraints, so `goal_id` comes before `project_id` for
    // `tasks`.
    auto stmt = db_->prepare(
        "SELECT \"from\", \"table\", \"to\", on_update, on_delete "
        "FROM pragma_foreign_key_list(?1) ORDER BY \"from\"");
    stmt.bind(1, std::string_view{table.name});
    std::vector<ForeignKey> actual;
    while (stmt.step())
      actual.push_back({stmt.column_text(0), stmt.column_text(1), stmt.column_text(2),
                        stmt.column_text(3), stmt.column_text(4)});
    // For a table with no expected references this demands an empty result, so an unexpected
    // foreign key fails here.
    ASSERT_EQ(actual.size(), table.foreign_keys.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].from, table.foreign_keys[i].from);
      EXPECT_EQ(actual[i].table, table.foreign_keys[i].table);
      EXPECT_EQ(actual[i].to, table.foreign_keys[i].to);
      EXPECT_EQ(actual[i].on_update, table.foreign_keys[i].on_update);
      EXPECT_EQ(actual[i].on_delete, table.foreign_keys[i].on_delete);
    }
  }
}

TEST_F(NewFile, OutboxHasItsPendingIndexAndNoOtherUniqueness) {
  auto stmt = db_->prepare(
      "SELECT name, \"unique\", origin FROM pragma_index_list('sync_outbox') ORDER BY name");
  std::vector<std::string> names;
  while (stmt.step()) {
    names.push_back(stmt.column_text(0));
    // Origin "c" marks an index made by CREATE INDEX, as opposed to one that backs a key. The
    // pending index must not be unique, since many entries share an empty `synced_at` and may
    // share a second.
    if (stmt.column_text(2) == "c") {
      EXPECT_EQ(stmt.column_int64(1), 0);
    }
  }
  // The automatic index backs the TEXT primary key. A UNIQUE constraint on other columns would add
  // a further automatic index and break this list.
  EXPECT_EQ(names, (std::vector<std::string>{"idx_sync_outbox_pending",
                                             "sqlite_autoindex_sync_outbox_1"}));
  auto columns =
      db_->prepare("SELECT name FROM pragma_index_info('idx_sync_outbox_pending') ORDER BY seqno");
  std::vector<std::string> indexed;
  while (columns.step()) indexed.push_back(columns.column_text(0));
  // The column order matters: with `synced_at` first, a query for entries where it is NULL can use
  // the index and find them already sorted by `created_at`.
  EXPECT_EQ(indexed, (std::vector<std::string>{"synced_at", "created_at"}));
  // Nothing but primary keys is unique: day reviews may repeat a date.
  EXPECT_EQ(testing::scalar_int(*db_,
                                "SELECT count(*) FROM sqlite_schema WHERE type = 'index' "
                                "AND sql IS NOT NULL AND name <> 'idx_sync_outbox_pending'"),
            0);
}

// One INSERT text, with whether the schema should take it.
struct InsertCase {
  const char* what;
  const char* sql;
  bool accepted;
};

TEST_F(NewFile, ChecksAndReferencesDecideWhatIsAccepted) {
  // These parents exist before the cases run, so a reference to 'c1' can succeed while 'nobody'
  // and 'nope' cannot.
  db_->exec(
      "INSERT INTO clients (id, name) VALUES ('c1', 'Acme');"
      "INSERT INTO goals (id) VALUES ('g1');");
  // The cases share one database and run in order: 'r2' repeats the date that 'r1' stored. No id
  // is used twice, so a refusal never comes from a duplicate key. An INSERT of several rows is
  // taken or refused whole, so "every status" passes only if all four values are allowed. SQLite
  // checks references only on connections with foreign_keys on, so the cases with unknown parents
  // depend on that setting as well.
  const std::vector<InsertCase> cases = {
      {"every status",
       "INSERT INTO projects (id, name, status) VALUES "
       "('p1','a','active'),('p2','a','completed'),('p3','a','on-hold'),('p4','a','ideation')",
       true},
      {"every type",
       "INSERT INTO projects (id, name, type) VALUES "
       "('p5','a','Project'),('p6','a','Retainer'),('p7','a','One-time')",
       true},
      {"status with a space", "INSERT INTO projects (id, name, status) VALUES ('x1','a','on hold')",
       false},
      {"type in lower case", "INSERT INTO projects (id, name, type) VALUES ('x2','a','one-time')",
       false},
      {"unknown client", "INSERT INTO projects (id, name, client_id) VALUES ('x3','a','nobody')",
       false},
      {"known client", "INSERT INTO projects (id, name, client_id) VALUES ('p8','a','c1')", true},
      {"task of an unknown project",
       "INSERT INTO tasks (id, title, project_id) VALUES ('x4','t','nope')", false},
      {"task of an unknown goal", "INSERT INTO tasks (id, title, goal_id) VALUES ('x5','t','nope')",
       false},
      {"outbox op other than the three",
       "INSERT INTO sync_outbox (id, table_name, record_id, op) VALUES ('o1','tasks','t','upsert')",
       false},
      {"outbox ops",
       "INSERT INTO sync_outbox (id, table_name, record_id, op) VALUES "
       "('o2','tasks','t','create'),('o3','tasks','t','update'),('o4','tasks','t','delete')",
       true},
      {"review without created_at",
       "INSERT INTO day_reviews (id, date, created_at) VALUES ('r1','2026-01-01', NULL)", true},
      {"same review date twice", "INSERT INTO day_reviews (id, date) VALUES ('r2','2026-01-01')",
       true},
      {"client without a name", "INSERT INTO clients (id) VALUES ('x6')", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool accepted = true;
    // Only the database's own error counts as a refusal; an exception of another type leaves the
    // loop and fails the test.
    try {
      db_->exec(c.sql);
    } catch (const sqlite::Error&) {
      accepted = false;
    }
    EXPECT_EQ(accepted, c.accepted);
  }
}

TEST_F(NewFile, DeletesCascadeToTasksAndAReferencedClientStays) {
  db_->exec(
      "INSERT INTO clients (id, name) VALUES ('c1', 'Acme');"
      "INSERT INTO projects (id, name, client_id) VALUES ('p1', 'Site', 'c1');"
      "INSERT INTO goals (id, title) VALUES ('g1', 'Ship');"
      "INSERT INTO tasks (id, title, project_id) VALUES ('t1', 'a', 'p1');"
      "INSERT INTO tasks (id, title, goal_id) VALUES ('t2', 'b', 'g1');"
      "INSERT INTO tasks (id, title) VALUES ('t3', 'c');");
  // Project 'p1' still refers to the client and that reference has no cascade, so the delete is
  // refused and the row stays.
  EXPECT_THROW(db_->exec("DELETE FROM clients WHERE id = 'c1'"), sqlite::Error);
  EXPECT_EQ(testing::scalar_int(*db_, "SELECT count(*) FROM clients"), 1);
  // 't1' goes with its project and 't2' with its goal. 't3' belongs to neither and is the only
  // task left.
  db_->exec("DELETE FROM projects WHERE id = 'p1'; DELETE FROM goals WHERE id = 'g1';");
  EXPECT_EQ(testing::scalar_text(*db_, "SELECT group_concat(id) FROM tasks"), "t3");
}

TEST_F(NewFile, DefaultsFillUnsetColumns) {
  db_->exec("INSERT INTO tasks (id, title) VALUES ('t1', 'a')");
  auto stmt = db_->prepare("SELECT tags, completed, position, created_at FROM tasks");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.column_text(0), "[]");
  EXPECT_EQ(stmt.column_int64(1), 0);
  EXPECT_EQ(stmt.column_int64(2), 0);
  auto created = stmt.column_text(3);
  // regex_match must match the whole text, so a fraction or time zone suffix would fail. The
  // format stops at whole seconds, which is why entries written close together can share a
  // `created_at`.
  EXPECT_TRUE(std::regex_match(created, std::regex{R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"}))
      << created;
}

TEST_F(NewFile, SameSecondOutboxEntriesReadInAppendOrder) {
  // Ids sort the other way round, so only the row number can keep the order.
  db_->exec(
      "INSERT INTO sync_outbox (id, table_name, record_id, op, created_at) VALUES "
      "('zz', 'tasks', 't1', 'create', '2026-01-01 10:00:00'),"
      "('mm', 'tasks', 't1', 'update', '2026-01-01 10:00:00'),"
      "('aa', 'tasks', 't1', 'delete', '2026-01-01 10:00:00')");
  // All three rows have the same time, so `rowid` decides. Sorting by id instead would give
  // "delete,update,create", and a reader replaying that would delete the task before creating it.
  EXPECT_EQ(testing::scalar_text(*db_,
                                 "SELECT group_concat(op) FROM (SELECT op FROM sync_outbox "
                                 "WHERE synced_at IS NULL ORDER BY created_at, rowid)"),
            "create,update,delete");
}

}  // namespace
}  // namespace vantrel::host
