// A list written straight from its rows gives the bytes of the records' own writer, either
// as the text itself or escaped as the inside of a JSON string for the answer line.
#include <functional>
#include <nlohmann/json.hpp>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;

namespace {

// Compares two ways from stored rows to JSON: list followed by list_to_pretty_json, which serves
// as the reference, and list_text, which is given a JsonTarget. Rows go in through peer() and are
// read through store(). For the text target the result must equal the reference; for string_body
// it must equal the reference after as_string_body. The remaining cases hold both ways to the same
// error for an unreadable row, and check that repeated calls see fresh data.
class ListText : public db::testing::StoreTest {
 protected:
  std::string tasks_text(const db::OptionalText& date, db::JsonTarget target) {
    return db::tasks::list_text(store(), {}, date, {}, {}, target);
  }
  std::string tasks_by_records(const db::OptionalText& date) {
    return db::Task::list_to_pretty_json(db::tasks::list(store(), {}, date, {}, {}));
  }
};

// Lets the JSON library escape the text as a string, then drops the two outer quotes. For example
// a"b dumps as six characters, quotes included, and the middle four, a\"b, are returned. An empty
// text dumps as two quotes and gives an empty body. The false argument leaves non-ASCII characters
// unescaped.
std::string as_string_body(const std::string& text) {
  std::string quoted = nlohmann::json(text).dump(-1, ' ', false);
  return quoted.substr(1, quoted.size() - 2);
}

TEST_F(ListText, MatchesTheRecordWriterByteForByte) {
  // Gathers values where two writers could differ: quotes, a backslash, a line break, a raw tab,
  // control characters 1 and 31, character 127 and multi-byte text. The positions are the two ends
  // of the signed 64-bit range. The third row has no date, tags that are not JSON and a completed
  // flag of 7.
  peer().exec(R"(
    INSERT INTO projects (id, name) VALUES ('P', 'Site');
    INSERT INTO tasks (id, title, description, project_id, tags, date, completed, position)
      VALUES ('t1', 'Say "hi" \ now', 'line one
line two	tab ' || char(1) || char(31) || char(127) || ' /é—🙂',
              'P', '["a","b"]', '2025-06-15T00:00:00.000Z', 1, -9223372036854775808);
    INSERT INTO tasks (id, title, tags, date, position)
      VALUES ('t2', '', '[]', '2025-06-15T00:00:00.000Z', 9223372036854775807);
    INSERT INTO tasks (id, title, tags, date, completed) VALUES ('t3', 'x', 'not json', NULL, 7);
  )");
  // The three rounds use a day that has rows, no date at all, and a day without rows.
  for (const db::OptionalText& date :
       {db::OptionalText{"2025-06-15"}, db::OptionalText{}, db::OptionalText{"2030-01-01"}}) {
    SCOPED_TRACE(date.value_or("(no date)"));
    const std::string expected = tasks_by_records(date);
    EXPECT_EQ(tasks_text(date, db::JsonTarget::text), expected);
    EXPECT_EQ(tasks_text(date, db::JsonTarget::string_body), as_string_body(expected));
  }
  // A fixed text is needed here: the comparisons above would also pass if both writers agreed on a
  // wrong form for an empty list.
  EXPECT_EQ(tasks_text("2030-01-01", db::JsonTarget::string_body), "[]");
}

TEST_F(ListText, EveryKindMatchesItsRecordWriter) {
  // Repeats the awkward characters in the other tables and adds NULL columns, such as the email of
  // c1 and the title of g2.
  peer().exec(R"(
    INSERT INTO clients (id, name, email, created_at) VALUES ('c1', 'A "q" \ é', NULL, '2025-01-02');
    INSERT INTO clients (id, name, company, created_at) VALUES ('c2', 'B
b', 'Co', '2025-01-01');
    INSERT INTO projects (id, name, client_id, due_date, tagColor)
      VALUES ('p1', 'Site	1', 'c1', '2025-06-14T22:00:00.000Z', '#aabbcc');
    INSERT INTO goals (id, title, isCompleted, deadline) VALUES ('g1', 'Ship "it"', 1, '2025-07-01');
    INSERT INTO goals (id, title) VALUES ('g2', NULL);
    INSERT INTO day_reviews (id, date, note) VALUES ('r1', '2025-06-14T00:00:00.000Z', 'ok' || char(2));
    INSERT INTO day_reviews (id, date) VALUES ('r2', '2025-06-15T00:00:00.000Z');
  )");
  auto& c = store();
  // The reference text is computed once, while the direct writer is kept as a function because it
  // runs once for each target.
  struct Case {
    const char* kind;
    std::string by_records;
    std::function<std::string(db::JsonTarget)> direct;
  };
  // Must be built after the inserts, since by_records is read from the database at this point.
  const std::vector<Case> cases{
      {"clients", db::Client::list_to_pretty_json(db::clients::list(c, {})),
       [&](db::JsonTarget t) { return db::clients::list_text(c, {}, t); }},
      {"projects", db::Project::list_to_pretty_json(db::projects::list(c, {}, {}, "c1")),
       [&](db::JsonTarget t) { return db::projects::list_text(c, {}, {}, "c1", t); }},
      {"goals", db::Goal::list_to_pretty_json(db::goals::list(c, {}, {})),
       [&](db::JsonTarget t) { return db::goals::list_text(c, {}, {}, t); }},
      {"reviews", db::DayReview::list_to_pretty_json(db::day_reviews::list(c, {}, {})),
       [&](db::JsonTarget t) { return db::day_reviews::list_text(c, {}, {}, t); }},
      {"no reviews", "[]",
       [&](db::JsonTarget t) { return db::day_reviews::list_text(c, "2030-01-01", {}, t); }},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(test.direct(db::JsonTarget::text), test.by_records) << test.kind;
    EXPECT_EQ(test.direct(db::JsonTarget::string_body), as_string_body(test.by_records))
        << test.kind;
  }
}

TEST_F(ListText, ARowThatDoesNotMapFailsAsTheRecordListDoes) {
  // SQLite does not convert a BLOB to text when storing it, so the bad title reaches the reader as
  // a BLOB. The other row is readable, so the failure has to come from a single row.
  peer().exec(R"(
    INSERT INTO tasks (id, title, date) VALUES ('ok', 'Fine', '2025-06-15T00:00:00.000Z');
    INSERT INTO tasks (id, title, date) VALUES ('bad', X'ff41', '2025-06-15T00:00:00.000Z');
  )");
  // Stays empty if nothing is thrown, and the comparison after the block then fails.
  std::string from_records;
  try {
    tasks_by_records("2025-06-15");
  } catch (const db::StoreError& e) {
    from_records = e.what();
  }
  EXPECT_EQ(from_records, "Column 2 (title) holds BLOB, which cannot be read as text");
  // Both targets must throw, not return the part written so far.
  for (auto target : {db::JsonTarget::text, db::JsonTarget::string_body}) {
    try {
      tasks_text("2025-06-15", target);
      ADD_FAILURE() << "no failure";
    } catch (const db::StoreError& e) {
      EXPECT_EQ(e.what(), from_records);
    }
  }
}

// Kept statements end their reads when a call is done: a change another program makes
// between two calls is seen by the next one.
TEST_F(ListText, KeptStatementsSeeChangesBetweenCalls) {
  peer().exec("INSERT INTO tasks (id, title, date) VALUES ('a', 'A', '2025-06-15T00:00:00.000Z')");
  // These first calls run the statements once, so the same calls further down can show stale
  // results: the list must grow from 1 to 2 and the title change from A to A2.
  ASSERT_EQ(db::tasks::list(store(), {}, "2025-06-15", {}, {}).size(), 1u);
  ASSERT_TRUE(db::tasks::get(store(), "a").has_value());
  peer().exec("INSERT INTO tasks (id, title, date) VALUES ('b', 'B', '2025-06-15T00:00:00.000Z')");
  peer().exec("UPDATE tasks SET title = 'A2' WHERE id = 'a'");
  EXPECT_EQ(db::tasks::list(store(), {}, "2025-06-15", {}, {}).size(), 2u);
  EXPECT_EQ(db::tasks::get(store(), "a")->title, "A2");
  // And the peer can still write: no read of ours is left open.
  peer().exec("PRAGMA wal_checkpoint(TRUNCATE)");
  // The first result column is the busy flag, which is 1 when another connection blocked the
  // checkpoint. SQLite reports that as a row and not as an error, so exec alone would not reveal
  // it.
  EXPECT_EQ(db::testing::scalar_count(peer(), "PRAGMA wal_checkpoint(TRUNCATE)"), 0);
}

}  // namespace
