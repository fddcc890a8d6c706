// Lists and single reads: the statements run, filter numbering, LIKE matching, ordering,
// and rows that do not map.
#include <gtest/gtest.h>

#include <functional>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;

namespace {

// Records the text of every statement that the store's connection starts.
class StatementLog {
 public:
  // SQLite keeps the raw `this` pointer as the callback's context, so the object may not move
  // while tracing is on; that is why copying is deleted below. The log must also end before the
  // connection does, since the destructor uses the same handle.
  explicit StatementLog(db::Connection& connection) : handle_(connection.database().handle()) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::record, this);
  }
  // A zero mask with a null callback switches tracing off, so a later statement cannot write into
  // a destroyed vector. SQLite holds one trace callback per connection, so two logs on the same
  // connection must not overlap: ending either one would silence the other.
  ~StatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  // Gives the statement started most recently, so read it before anything else runs on the traced
  // connection. It is empty if nothing ran.
  std::string last() const { return texts_.empty() ? std::string{} : texts_.back(); }

 private:
  // For this trace event the last argument is the SQL as it was prepared, with placeholders such
  // as ?1 in place of bound values. The tests can therefore check how filters are numbered.
  static int record(unsigned, void* self, void*, void* text) {
    static_cast<StatementLog*>(self)->texts_.emplace_back(static_cast<const char*>(text));
    return 0;
  }
  sqlite3* handle_;
  std::vector<std::string> texts_;
};

// Keeps the order of the records, so comparing the result also checks the ORDER BY of the query.
template <class Record>
std::vector<std::string> ids(const std::vector<Record>& records) {
  std::vector<std::string> result;
  for (const auto& record : records) result.push_back(record.id);
  return result;
}

class Reads : public db::testing::StoreTest {
 protected:
  // Seeding goes through the second connection, so these inserts never appear in a StatementLog
  // placed on the store's connection.
  void seed(const std::string& sql) { peer().exec(sql); }
};

// Compared as exact text, so a changed column order or spacing in the query fails the tests.
constexpr std::string_view task_select =
    "SELECT id, project_id, title, description, completed, position, created_at, tags, date, "
    "goal_id FROM tasks";
// The seeded tasks have distinct positions 1 to 4, so created_at never has to break a tie in the
// filter test.
constexpr std::string_view task_order = " ORDER BY position ASC, created_at DESC";

// An empty optional means that the filter is not given and must leave no trace in the SQL. The
// `where` text begins with a space because it is pasted between the select and the order text.
struct TaskFilterCase {
  const char* name;
  db::OptionalText project_id;
  db::OptionalText date;
  std::optional<bool> completed;
  db::OptionalText goal_id;
  std::string where;
  std::vector<std::string> expected;
};

// A placeholder's number depends on which filters are given, not on a fixed slot: goal_id is ?1
// when it stands alone and ?4 when all four are present.
TEST_F(Reads, TaskFiltersAreNumberedInOrderOfPresence) {
  seed(R"(
    INSERT INTO projects (id, name) VALUES ('P', 'Site');
    INSERT INTO goals (id, title) VALUES ('G', 'Ship');
    INSERT INTO tasks (id, title, project_id, date, completed, position)
      VALUES ('t1', 'a', 'P', '2025-06-15T00:00:00.000Z', 0, 1);
    INSERT INTO tasks (id, title, project_id, completed, position) VALUES ('t2', 'b', 'P', 1, 2);
    INSERT INTO tasks (id, title, goal_id, date, position)
      VALUES ('t3', 'c', 'G', '2025-06-15T00:00:00.000Z', 3);
    INSERT INTO tasks (id, title, completed, position) VALUES ('t4', 'd', 2, 4);
  )");
  // The SQL compares date with "=", so the key 2025-06-15 has to become the full stored text
  // 2025-06-15T00:00:00.000Z before it is bound; this holds here because the fixture sets the zone
  // to UTC. Task t3 is seeded without a flag and still matches false, so the column default is 0.
  // With all four filters nothing is left, because t1 has no goal and t3 has no project.
  const std::vector<TaskFilterCase> cases{
      {"none", {}, {}, {}, {}, "", {"t1", "t2", "t3", "t4"}},
      {"goal alone", {}, {}, {}, "G", " WHERE goal_id = ?1", {"t3"}},
      {"project and completed",
       "P",
       {},
       true,
       {},
       " WHERE project_id = ?1 AND completed = ?2",
       {"t2"}},
      {"day key", {}, "2025-06-15", {}, {}, " WHERE date = ?1", {"t1", "t3"}},
      {"not completed", {}, {}, false, {}, " WHERE completed = ?1", {"t1", "t3"}},
      // A stored 2 reads as completed but matches neither filter value.
      {"completed", {}, {}, true, {}, " WHERE completed = ?1", {"t2"}},
      {"all four",
       "P",
       "2025-06-15",
       false,
       "G",
       " WHERE project_id = ?1 AND date = ?2 AND completed = ?3 AND goal_id = ?4",
       {}},
      {"unknown project", "nope", {}, {}, {}, " WHERE project_id = ?1", {}},
  };
  for (const auto& c : cases) {
    // A new log for each case keeps a statement of the previous case from satisfying this one.
    StatementLog log{store()};
    auto tasks = db::tasks::list(store(), c.project_id, c.date, c.completed, c.goal_id);
    EXPECT_EQ(log.last(), std::string{task_select} + c.where + std::string{task_order}) << c.name;
    EXPECT_EQ(ids(tasks), c.expected) << c.name;
  }
  EXPECT_TRUE(db::tasks::get(store(), "t4")->completed);
}

TEST_F(Reads, ProjectGoalAndReviewFiltersAreNumberedTheSameWay) {
  seed(R"(
    INSERT INTO clients (id, name) VALUES ('C', 'Acme');
    INSERT INTO projects (id, name, client_id, status) VALUES ('p1', 'Site', 'C', 'active');
    INSERT INTO projects (id, name, status) VALUES ('p2', 'Site two', 'active');
    INSERT INTO goals (id, title, isCompleted, created_at) VALUES ('g1', 'Ship', 1, '2025-01-02');
    INSERT INTO goals (id, title, created_at) VALUES ('g2', NULL, '2025-01-01');
    INSERT INTO day_reviews (id, date) VALUES ('r1', '2025-06-14T00:00:00.000Z');
    INSERT INTO day_reviews (id, date) VALUES ('r2', '2025-06-15T00:00:00.000Z');
    INSERT INTO day_reviews (id, date) VALUES ('r3', '2025-06-16T00:00:00.000Z');
  )");
  const std::string projects =
      "SELECT id, client_id, name, status, type, due_date, description, tag, tagColor, "
      "created_at, updated_at FROM projects";
  const std::string goals =
      "SELECT id, created_at, deadline, title, description, tag, tagColor, isCompleted FROM goals";
  const std::string reviews = "SELECT id, date, note, created_at FROM day_reviews";

  // The list functions differ in record type and parameters, so each case wraps its call in a
  // closure that returns only the ids.
  struct Case {
    const char* name;
    std::function<std::vector<std::string>()> run;
    std::string sql;
    std::vector<std::string> expected;
  };
  auto& c = store();
  // An empty goal search still adds the LIKE condition. A NULL title LIKE any pattern gives NULL,
  // not true, so g2 drops out. Both review bounds are inclusive: r2 is stored as
  // 2025-06-15T00:00:00.000Z, which sorts after the bare text 2025-06-15, so the upper bound must
  // be bound in its full form for r2 to be found.
  const std::vector<Case> cases{
      {"project search, status, client",
       [&] { return ids(db::projects::list(c, "site", "active", "C")); },
       projects + " WHERE name LIKE ?1 AND status = ?2 AND client_id = ?3 ORDER BY created_at DESC",
       {"p1"}},
      {"project client alone",
       [&] { return ids(db::projects::list(c, {}, {}, "C")); },
       projects + " WHERE client_id = ?1 ORDER BY created_at DESC",
       {"p1"}},
      {"project status outside the list",
       [&] { return ids(db::projects::list(c, {}, "paused", {})); },
       projects + " WHERE status = ?1 ORDER BY created_at DESC",
       {}},
      {"goal empty search leaves out untitled",
       [&] { return ids(db::goals::list(c, "", {})); },
       goals + " WHERE title LIKE ?1 ORDER BY created_at DESC",
       {"g1"}},
      {"goal completed",
       [&] { return ids(db::goals::list(c, {}, false)); },
       goals + " WHERE isCompleted = ?1 ORDER BY created_at DESC",
       {"g2"}},
      {"goal no filter",
       [&] { return ids(db::goals::list(c, {}, {})); },
       goals + " ORDER BY created_at DESC",
       {"g1", "g2"}},
      {"reviews to alone",
       [&] { return ids(db::day_reviews::list(c, {}, "2025-06-15")); },
       reviews + " WHERE date <= ?1 ORDER BY date DESC",
       {"r2", "r1"}},
      {"reviews both bounds",
       [&] { return ids(db::day_reviews::list(c, "2025-06-15", "2025-06-16")); },
       reviews + " WHERE date >= ?1 AND date <= ?2 ORDER BY date DESC",
       {"r3", "r2"}},
      {"reviews from alone",
       [&] { return ids(db::day_reviews::list(c, "2025-06-16", {})); },
       reviews + " WHERE date >= ?1 ORDER BY date DESC",
       {"r3"}},
  };
  for (const auto& test : cases) {
    StatementLog log{store()};
    // The query runs inside this check, so it has to come before the one that reads the log.
    EXPECT_EQ(test.run(), test.expected) << test.name;
    EXPECT_EQ(log.last(), test.sql) << test.name;
  }
}

TEST_F(Reads, SearchIsSubstringLikeWithWildcardsAndAsciiCaseFolding) {
  // The created_at values fall day by day, which fixes the order of the ids under the descending
  // sort.
  seed(R"(
    INSERT INTO clients (id, name, created_at) VALUES ('build50', 'Build 50 sites', '2025-01-07');
    INSERT INTO clients (id, name, created_at) VALUES ('50off', '50% off', '2025-01-06');
    INSERT INTO clients (id, name, created_at) VALUES ('abc', 'abc corp', '2025-01-05');
    INSERT INTO clients (id, name, created_at) VALUES ('ABC', 'ABC Corp', '2025-01-04');
    INSERT INTO clients (id, name, created_at) VALUES ('umlaut', 'Äbc', '2025-01-03');
    INSERT INTO clients (id, name, created_at) VALUES ('under', 'a_c', '2025-01-02');
    INSERT INTO clients (id, name, created_at) VALUES ('plain', 'plain', '2025-01-01');
  )");
  struct Case {
    db::OptionalText search;
    std::vector<std::string> expected;
  };
  // Wildcards in the search text are not escaped. In "50%" the percent sign matches anything, so
  // "Build 50 sites" is found as well as "50% off"; in "a_c" the underscore stands for one
  // character and so finds "abc corp". SQLite's built-in LIKE folds only ASCII letters, so "äbc"
  // does not find "Äbc".
  const std::vector<Case> cases{
      {std::nullopt, {"build50", "50off", "abc", "ABC", "umlaut", "under", "plain"}},
      {"", {"build50", "50off", "abc", "ABC", "umlaut", "under", "plain"}},
      {"50%", {"build50", "50off"}},
      {"a_c", {"abc", "ABC", "under"}},
      {"ABC", {"abc", "ABC"}},
      {"äbc", {}},
      {"Äbc", {"umlaut"}},
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    StatementLog log{store()};
    EXPECT_EQ(ids(db::clients::list(store(), c.search)), c.expected) << c.search.value_or("none");
    // The condition depends on whether a search is given, not on its length: "" returns the same
    // rows as no search but still runs with the WHERE clause.
    EXPECT_EQ(log.last(),
              std::string{"SELECT id, name, email, company, created_at, updated_at FROM clients"} +
                  (c.search ? " WHERE name LIKE ?1" : "") + " ORDER BY created_at DESC");
  }
}

TEST_F(Reads, RowThatDoesNotMapFailsAListAndReadsAsNone) {
  // SQLite keeps a value's own type when the column cannot convert it, so 'yes' stays text in a
  // flag column and X'41' stays a blob. 4294967296 is 2 to the power of 32, too large for a 32-bit
  // flag.
  seed(R"(
    INSERT INTO goals (id, title, isCompleted) VALUES ('ok', 'Fine', 0);
    INSERT INTO goals (id, title, isCompleted) VALUES ('bad', 'Broken', 'yes');
    INSERT INTO tasks (id, title, completed) VALUES ('big', 'Huge flag', 4294967296);
    INSERT INTO day_reviews (id, date, note) VALUES ('blob', '2025-06-15T', X'41');
    INSERT INTO clients (id, name) VALUES ('blob', X'41');
  )");
  struct Case {
    const char* name;
    std::function<void()> list;
    std::function<bool()> get_found;
  };
  auto& c = store();
  const std::vector<Case> cases{
      {"goal flag as text", [&] { db::goals::list(c, {}, {}); },
       [&] { return db::goals::get(c, "bad").has_value(); }},
      {"task flag outside 32 bits", [&] { db::tasks::list(c, {}, {}, {}, {}); },
       [&] { return db::tasks::get(c, "big").has_value(); }},
      {"review note as blob", [&] { db::day_reviews::list(c, {}, {}); },
       [&] { return db::day_reviews::get_by_date(c, "2025-06-15T").has_value(); }},
      {"client name as blob", [&] { db::clients::list(c, {}); },
       [&] { return db::clients::get(c, "blob").has_value(); }},
  };
  // One bad row makes the whole list throw, while a single read of that row gives an empty
  // optional, just as for an id that does not exist.
  for (const auto& test : cases) {
    EXPECT_THROW(test.list(), db::StoreError) << test.name;
    EXPECT_FALSE(test.get_found()) << test.name;
  }
  // The good row sits in the same table as the bad one and can still be read by its id.
  EXPECT_TRUE(db::goals::get(store(), "ok").has_value());
  try {
    db::goals::list(store(), {}, {});
  } catch (const db::StoreError& e) {
    // The 7 is the zero-based place of isCompleted in the goal select, where id is 0. Adding or
    // moving a column there changes this text.
    EXPECT_STREQ(e.what(),
                 "Column 7 (isCompleted) holds TEXT, which cannot be read as a 32-bit flag");
  }
}

TEST_F(Reads, GetsTellMissingRowsFromMissingTables) {
  EXPECT_FALSE(db::clients::get(store(), "nope").has_value());
  EXPECT_FALSE(db::projects::get(store(), "nope").has_value());
  EXPECT_FALSE(db::tasks::get(store(), "nope").has_value());
  EXPECT_FALSE(db::goals::get(store(), "nope").has_value());
  EXPECT_FALSE(db::day_reviews::get_by_date(store(), "2025-06-15").has_value());
  EXPECT_EQ(db::Client::list_to_pretty_json(db::clients::list(store(), {})), "[]");

  peer().exec("PRAGMA foreign_keys = OFF; DROP TABLE tasks");
  // Opening succeeds although a table is gone; the error appears only when the read needs it.
  auto fresh = db::open_connection(file().string());
  try {
    db::tasks::get(fresh, "nope");
    FAIL() << "a missing table read as none";
  } catch (const db::StoreError& e) {
    EXPECT_STREQ(e.what(), "no such table: tasks");
  }
}

TEST_F(Reads, DayLookupsMatchTheInterfaceTextsAcrossDaylightSaving) {
  // A POSIX zone rule: one hour ahead of UTC in winter, two in summer, changing on the last
  // Sundays of March and October. The fixture sets UTC again before each of its tests, so this
  // does not reach them. The store was opened under UTC, so the lookups below must use the zone in
  // force when they are called.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  // As the interface stores a winter and a summer day in this zone.
  seed(R"(
    INSERT INTO tasks (id, title, date) VALUES ('winter', 'a', '2025-01-14T23:00:00.000Z');
    INSERT INTO tasks (id, title, date) VALUES ('summer', 'b', '2025-06-14T22:00:00.000Z');
    INSERT INTO day_reviews (id, date, note) VALUES ('first', '2025-01-14T23:00:00.000Z', 'one');
    INSERT INTO day_reviews (id, date, note) VALUES ('second', '2025-01-14T23:00:00.000Z', 'two');
  )");
  // Local midnight on 15 January is 23:00 UTC the day before, and on 15 June it is 22:00 UTC. A
  // fixed offset would therefore miss one of the two tasks.
  EXPECT_EQ(ids(db::tasks::list(store(), {}, "2025-01-15", {}, {})),
            std::vector<std::string>{"winter"});
  EXPECT_EQ(ids(db::tasks::list(store(), {}, "2025-06-15", {}, {})),
            std::vector<std::string>{"summer"});
  // Two reviews of one day: the read by day finds the one stored first.
  EXPECT_EQ(db::day_reviews::get_by_date(store(), "2025-01-15")->id, "first");
}

}  // namespace
