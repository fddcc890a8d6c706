// The pretty texts the tools return: exact bytes for each record and for lists.
#include <gtest/gtest.h>

#include "db/mod.hpp"

namespace db = vantrel::mcp::db;

namespace {

// An absent text is written as null, not left out, and the slash in the name is not escaped.
TEST(RecordJson, ClientWithAbsentCompany) {
  db::Client client{"c-1",        "Acme / Co",           "ops@acme.test",
                    std::nullopt, "2025-06-01 10:00:00", "2025-06-02 11:30:00"};
  // Two spaces of indent, one space after each colon and no line feed after the closing brace are
  // all part of the expected bytes.
  EXPECT_EQ(client.to_pretty_json(),
            "{\n"
            "  \"id\": \"c-1\",\n"
            "  \"name\": \"Acme / Co\",\n"
            "  \"email\": \"ops@acme.test\",\n"
            "  \"company\": null,\n"
            "  \"created_at\": \"2025-06-01 10:00:00\",\n"
            "  \"updated_at\": \"2025-06-02 11:30:00\"\n"
            "}");
}

TEST(RecordJson, ProjectKeepsMemberOrderAndCapitals) {
  // The values are matched to members by position, and nearly all are texts. If two members of the
  // struct change places this still compiles, and only the comparison below shows it.
  db::Project project{"p-1",
                      "c-1",
                      "Site",
                      "on-hold",
                      "Retainer",
                      "2025-06-14T22:00:00.000Z",
                      std::nullopt,
                      "web",
                      "#aabbcc",
                      "2025-06-01 10:00:00",
                      "2025-06-01 10:00:00"};
  // Names are written exactly as the columns spell them, so tagColor keeps its capital among names
  // with underscores.
  EXPECT_EQ(project.to_pretty_json(),
            "{\n"
            "  \"id\": \"p-1\",\n"
            "  \"client_id\": \"c-1\",\n"
            "  \"name\": \"Site\",\n"
            "  \"status\": \"on-hold\",\n"
            "  \"type\": \"Retainer\",\n"
            "  \"due_date\": \"2025-06-14T22:00:00.000Z\",\n"
            "  \"description\": null,\n"
            "  \"tag\": \"web\",\n"
            "  \"tagColor\": \"#aabbcc\",\n"
            "  \"created_at\": \"2025-06-01 10:00:00\",\n"
            "  \"updated_at\": \"2025-06-01 10:00:00\"\n"
            "}");
}

// The tags member holds text that is itself JSON. It must come out as a quoted string with its
// inner quotes escaped, not as a nested array, so a reader has to parse it a second time.
TEST(RecordJson, TaskWritesFlagAsBooleanAndTagsAsString) {
  db::Task task{"t-1",
                std::nullopt,
                "Write \"intro\"",
                "a\\b",
                true,
                3,
                "2025-06-01 10:00:00",
                "[\"deep work\"]",
                "2025-06-14T22:00:00.000Z",
                std::nullopt};
  // The flag becomes true instead of 1 and the position stays a bare number. A quote and a
  // backslash in a text each gain one backslash; the C++ literal doubles these again.
  EXPECT_EQ(task.to_pretty_json(),
            "{\n"
            "  \"id\": \"t-1\",\n"
            "  \"project_id\": null,\n"
            "  \"title\": \"Write \\\"intro\\\"\",\n"
            "  \"description\": \"a\\\\b\",\n"
            "  \"completed\": true,\n"
            "  \"position\": 3,\n"
            "  \"created_at\": \"2025-06-01 10:00:00\",\n"
            "  \"tags\": \"[\\\"deep work\\\"]\",\n"
            "  \"date\": \"2025-06-14T22:00:00.000Z\",\n"
            "  \"goal_id\": null\n"
            "}");
}

// All five optional texts are absent here, yet the object keeps its full set of eight members, so
// a reader can rely on each name being there.
TEST(RecordJson, GoalWithoutOptionalTextsHasEveryMemberAsNull) {
  db::Goal goal{"g-1",        "2025-06-01 10:00:00", std::nullopt, std::nullopt,
                std::nullopt, std::nullopt,          std::nullopt, false};
  EXPECT_EQ(goal.to_pretty_json(),
            "{\n"
            "  \"id\": \"g-1\",\n"
            "  \"created_at\": \"2025-06-01 10:00:00\",\n"
            "  \"deadline\": null,\n"
            "  \"title\": null,\n"
            "  \"description\": null,\n"
            "  \"tag\": null,\n"
            "  \"tagColor\": null,\n"
            "  \"isCompleted\": false\n"
            "}");
}

TEST(RecordJson, DayReviewEscapesControlCharactersOnly) {
  // Line feed, tab, backspace, form feed, carriage return, U+0001, U+001F, U+007F, "/", é.
  std::string note = "one\ntwo\tb\bf\fr\r\x01\x1f\x7f/\xc3\xa9";
  db::DayReview review{"r-1", "2025-06-14T22:00:00.000Z", note, std::nullopt};
  // Line feed, tab, backspace, form feed and carriage return use their short escapes; U+0001 and
  // U+001F use four lower-case hex digits. U+007F and the two UTF-8 bytes of é pass through
  // unchanged. In this literal the slash also ends the \x7f escape: a hex digit in its place would
  // be read as part of the number.
  EXPECT_EQ(review.to_pretty_json(),
            "{\n"
            "  \"id\": \"r-1\",\n"
            "  \"date\": \"2025-06-14T22:00:00.000Z\",\n"
            "  \"note\": \"one\\ntwo\\tb\\bf\\fr\\r\\u0001\\u001f\x7f/\xc3\xa9\",\n"
            "  \"created_at\": null\n"
            "}");
}

// An empty list is the two characters "[]" with no line break between them.
TEST(RecordJson, ListsIndentTheirObjects) {
  EXPECT_EQ(db::Client::list_to_pretty_json({}), "[]");
  EXPECT_EQ(db::Task::list_to_pretty_json({}), "[]");
  EXPECT_EQ(db::DayReview::list_to_pretty_json({}), "[]");

  // The objects are expected in the order given here, r-2 first.
  std::vector<db::DayReview> reviews{
      {"r-2", "2025-06-15T22:00:00.000Z", std::nullopt, "2025-06-16 20:00:00"},
      {"r-1", "2025-06-14T22:00:00.000Z", "done", "2025-06-15 20:00:00"}};
  // Inside a list each object moves in by two spaces, so its members stand at four, and a comma
  // follows every object but the last.
  EXPECT_EQ(db::DayReview::list_to_pretty_json(reviews),
            "[\n"
            "  {\n"
            "    \"id\": \"r-2\",\n"
            "    \"date\": \"2025-06-15T22:00:00.000Z\",\n"
            "    \"note\": null,\n"
            "    \"created_at\": \"2025-06-16 20:00:00\"\n"
            "  },\n"
            "  {\n"
            "    \"id\": \"r-1\",\n"
            "    \"date\": \"2025-06-14T22:00:00.000Z\",\n"
            "    \"note\": \"done\",\n"
            "    \"created_at\": \"2025-06-15 20:00:00\"\n"
            "  }\n"
            "]");

  // With a single element there is no comma after the object, and the last member, a true flag,
  // has none either.
  std::vector<db::Goal> one{{"g-1", "2025-06-01 10:00:00", "2025-06-15", "Ship", std::nullopt,
                             std::nullopt, std::nullopt, true}};
  EXPECT_EQ(db::Goal::list_to_pretty_json(one),
            "[\n"
            "  {\n"
            "    \"id\": \"g-1\",\n"
            "    \"created_at\": \"2025-06-01 10:00:00\",\n"
            "    \"deadline\": \"2025-06-15\",\n"
            "    \"title\": \"Ship\",\n"
            "    \"description\": null,\n"
            "    \"tag\": null,\n"
            "    \"tagColor\": null,\n"
            "    \"isCompleted\": true\n"
            "  }\n"
            "]");
}

}  // namespace
