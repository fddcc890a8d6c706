/*
 * Pins down the exact error text, visiting order and schema JSON that clients of the tools see.
 * Argument strings are parsed to JSON, then decoded into a parameter record, and the tests compare
 * either the resulting fields or the error message. The value descriptions checked first reappear
 * inside the type errors checked later, so a wording change there breaks both groups. Schema tests
 * compare serialized text, which makes key order and descriptions part of the contract.
 */
#include "tools/param_decoding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/client_params.hpp"
#include "tools/day_review_params.hpp"
#include "tools/project_params.hpp"
#include "tools/task_params.hpp"

namespace vantrel::mcp::tools {
namespace {

// Returns the message without its common prefix, or the marker "<decoded>" on success, so one
// string comparison covers both outcomes. The code -32602 is JSON-RPC's "invalid params".
template <class Record>
std::string decode_error(const std::string& arguments) {
  auto decoded = decode_params<Record>(Json::parse(arguments));
  if (decoded) return "<decoded>";
  EXPECT_EQ(decoded.error().code, -32602);
  const std::string prefix = "failed to deserialize parameters: ";
  EXPECT_TRUE(decoded.error().message.starts_with(prefix));
  return decoded.error().message.substr(prefix.size());
}

TEST(DescribeValue, NamesTheValueFound) {
  struct Case {
    std::string json;
    std::string description;
  };
  // Number rows sit on both sides of each format switch. 18446744073709551615 is the largest
  // unsigned 64-bit value, so one more is described as floating point. 0.00001 and 1e15 print in
  // plain decimals, while 0.000001 and 1e16 take an exponent; whole floats keep ".0" to stay
  // distinct from integers.
  const std::vector<Case> cases = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"42", "integer `42`"},
      {"-7", "integer `-7`"},
      {"18446744073709551615", "integer `18446744073709551615`"},
      {"18446744073709551616", "floating point `1.8446744073709552e+19`"},
      {"4.5", "floating point `4.5`"},
      {"2.0", "floating point `2.0`"},
      {"1e2", "floating point `100.0`"},
      {"0.00001", "floating point `0.00001`"},
      {"0.000001", "floating point `1e-6`"},
      {"1500.25", "floating point `1500.25`"},
      {"1e15", "floating point `1000000000000000.0`"},
      {"1e16", "floating point `1e+16`"},
      {"2.5e-7", "floating point `2.5e-7`"},
      {"-0.5", "floating point `-0.5`"},
      {R"("true")", R"(string "true")"},
      {R"("a\"b\\c\td\re\nf")", R"(string "a\"b\\c\td\re\nf")"},
      {R"("\u0000\u0001\u001f")", R"(string "\0\u{1}\u{1f}")"},
      {R"("é—/")", "string \"é—/\""},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  // The streamed JSON identifies the failing row.
  for (const auto& c : cases)
    EXPECT_EQ(describe_value(Json::parse(c.json)), c.description) << c.json;
}

TEST(DecodeParams, FollowsTheOrderAndTypeRules) {
  EXPECT_EQ(decode_error<GetTaskParams>("{}"), "missing field `id`");
  EXPECT_EQ(decode_error<GetTaskParams>(R"({"id":null})"), "invalid type: null, expected a string");
  EXPECT_EQ(decode_error<GetTaskParams>(R"({"id":42})"),
            "invalid type: integer `42`, expected a string");
  // Names match case-sensitively, and an unknown member is skipped whatever its type, as "verbose"
  // shows next.
  EXPECT_EQ(decode_error<GetTaskParams>(R"({"Id":"x"})"), "missing field `id`");
  EXPECT_EQ(decode_error<GetTaskParams>(R"({"id":"x","verbose":[1]})"), "<decoded>");
  EXPECT_EQ(decode_error<ListTasksParams>(R"({"completed":"true"})"),
            R"(invalid type: string "true", expected a boolean)");
  // Members are visited by name in byte order: "completed" before "date".
  EXPECT_EQ(decode_error<ListTasksParams>(R"({"date":5,"completed":1})"),
            "invalid type: integer `1`, expected a boolean");
  // The schema's date pattern is not enforced here: a one-digit month and day still decode.
  EXPECT_EQ(decode_error<ListTasksParams>(R"({"date":"2025-6-1"})"), "<decoded>");
  // The first missing required field in declaration order; a type error beats a missing field.
  EXPECT_EQ(decode_error<CreateDayReviewParams>("{}"), "missing field `date`");
  EXPECT_EQ(decode_error<CreateDayReviewParams>(R"({"note":3})"),
            "invalid type: integer `3`, expected a string");
  // A present "tag_color" does not satisfy "tag".
  EXPECT_EQ(decode_error<CreateProjectParams>(R"({"name":"n","tag_color":"#fff"})"),
            "missing field `tag`");
  EXPECT_EQ(decode_error<CreateTaskParams>(R"({"title":"t","date":"2025-01-01","tags":["a"]})"),
            "invalid type: sequence, expected a string");
}

TEST(DecodeParams, FillsTheRecord) {
  // An empty string and false count as supplied values; null alone leaves its optional field
  // empty.
  const auto decoded = decode_params<ListTasksParams>(
      Json::parse(R"({"project_id":"","completed":false,"goal_id":null,"date":"2025-01-02"})"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->project_id, "");
  EXPECT_EQ(decoded->completed, false);
  EXPECT_EQ(decoded->goal_id, std::nullopt);
  EXPECT_EQ(decoded->date, "2025-01-02");
  // A name given twice keeps the last value.
  const auto twice = decode_params<GetTaskParams>(Json::parse(R"({"id":"a","id":"b"})"));
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->id, "b");
}

TEST(ParamsSchema, WritesTheWorkedExamplesExactly) {
  EXPECT_EQ(
      params_schema<GetTaskParams>().dump(),
      R"({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"id":{"description":"The unique ID of the task","type":"string"}},"required":["id"],"title":"GetTaskParams","type":"object"})");
  EXPECT_EQ(
      params_schema<ListTasksParams>().dump(-1, ' ', false),
      R"j({"$schema":"https://json-schema.org/draft/2020-12/schema","properties":{"completed":{"description":"Filter by completion status (true = completed only, false = incomplete only)","type":["boolean","null"]},"date":{"description":"IMPORTANT: Date filter. MUST be exactly YYYY-MM-DD (10 characters, e.g. \"2025-06-15\"). Do NOT include time or timezone — just the date. If you want today's tasks, you MUST provide today's date. If omitted, defaults to today.","pattern":"^\\d{4}-\\d{2}-\\d{2}$","type":["string","null"]},"goal_id":{"description":"Filter tasks by goal ID","type":["string","null"]},"project_id":{"description":"Filter tasks by project ID","type":["string","null"]}},"title":"ListTasksParams","type":"object"})j");
  const Json project = params_schema<CreateProjectParams>();
  EXPECT_EQ(project["required"].dump(), R"(["name","tag","tag_color"])");
  EXPECT_EQ(project["properties"].begin().key(), "client_id");
  // With no required fields the key is left out entirely, rather than written as an empty array.
  EXPECT_FALSE(params_schema<ListClientsParams>().contains("required"));
}

}  // namespace
}  // namespace vantrel::mcp::tools
