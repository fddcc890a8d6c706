/*
 * Checks how JSON values are bound into SQLite statements and how a result row comes back as JSON,
 * against a real database file in a temporary folder. Most tests are tables of cases fed through
 * one fixture helper, which binds, steps once and converts the row; the refusal test calls the
 * binder directly because it expects no row. The JSON type keeps keys in insertion order, so
 * comparing dumped text also checks the order of the columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/sql/values.hpp"
#include "test_db.hpp"

namespace {

using namespace vantrel;
using host::sql::bind_values;
using host::sql::row_to_json;
using host::testing::TempDir;
using Json = nlohmann::ordered_json;

struct ValuesFixture : ::testing::Test {
  TempDir dir;
  // Declared after the folder: members are built in order and destroyed in reverse, so the folder
  // exists before the file is opened and the database closes before the folder is removed.
  sqlite::Database db = sqlite::Database::open(dir / "values.db");

  // Binds `values` into `sql`, steps once and returns the row.
  Json row_of(const std::string& sql, const Json& values) {
    auto statement = db.prepare(sql);
    auto bound = bind_values(statement, values);
    EXPECT_TRUE(bound.has_value()) << (bound ? "" : bound.error());
    EXPECT_TRUE(statement.step());
    // Reads the row the statement stands on, so the step has to come first.
    return row_to_json(statement);
  }
};

TEST_F(ValuesFixture, BindsEachJsonKindAsItsStorageClass) {
  struct Row {
    Json value;
    const char* type;
    const char* stored;  // quote() of what SQLite holds
  };
  // Numbers arrive as reals even when the JSON holds an integer (1 is stored as 1.0), and
  // booleans, arrays and objects as their JSON text with the key order kept.
  const std::vector<Row> rows = {
      {nullptr, "null", "NULL"},
      {"text", "text", "'text'"},
      {"", "text", "''"},
      {1, "real", "1.0"},
      {-7, "real", "-7.0"},
      {2.5, "real", "2.5"},
      {true, "text", "'true'"},
      {false, "text", "'false'"},
      {Json::array({"a", "b"}), "text", R"('["a","b"]')"},
      {Json{{"b", 1}, {"a", "x y"}}, "text", R"('{"b":1,"a":"x y"}')"},
      {Json::array(), "text", "'[]'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value.dump());
    // The outer array is the parameter list, so an array case such as ["a","b"] is one value and
    // not two.
    auto out = row_of("SELECT typeof($1) AS t, quote($1) AS q", Json::array({row.value}));
    EXPECT_EQ(out["t"], row.type);
    EXPECT_EQ(out["q"], row.stored);
  }
}

TEST_F(ValuesFixture, TakesParametersByNumberAndStopsAtTheFirstBeyondTheValues) {
  struct Row {
    const char* sql;
    Json values;
    const char* result;  // the row as JSON
  };
  // SQLite numbers "$2" as a name, by first appearance, so in the first case it has index 1; the
  // digits must pick the value. In the "$3, $1" case the missing third value ends binding before
  // "$1" is reached, although a value for it exists.
  const std::vector<Row> rows = {
      {"SELECT $2 AS a, $1 AS b", Json::array({"one", "two"}), R"({"a":"two","b":"one"})"},
      {"SELECT ?2 AS a, ?1 AS b, ?2 AS c", Json::array({"one", "two"}),
       R"({"a":"two","b":"one","c":"two"})"},
      {"SELECT ? AS a, ? AS b", Json::array({"one", "two"}), R"({"a":"one","b":"two"})"},
      // "$2" without a second value stays NULL, and so does everything after it.
      {"SELECT $1 AS a, $2 AS b", Json::array({"one"}), R"({"a":"one","b":null})"},
      {"SELECT $3 AS a, $1 AS b", Json::array({"one", "two"}), R"({"a":null,"b":null})"},
      {"SELECT $1 AS a", Json::array({"one", "two", "three"}), R"({"a":"one"})"},
      {"SELECT $1 AS a", Json::array(), R"({"a":null})"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sql);
    EXPECT_EQ(row_of(row.sql, row.values).dump(), row.result);
  }
}

TEST_F(ValuesFixture, RefusesNamedParametersWithTheirTexts) {
  struct Row {
    const char* sql;
    const char* text;
  };
  const std::vector<Row> rows = {
      {"SELECT :name", "unsupported SQL parameter format: :name"},
      {"SELECT @name", "unsupported SQL parameter format: @name"},
      {"SELECT $1, $name", "parameters with non-integer names are not currently supported: name"},
  };
  for (const auto& row : rows) {
    auto statement = db.prepare(row.sql);
    auto bound = bind_values(statement, Json::array({1, 2}));
    // An assertion, not an expectation, because a successful result has no error to read on the
    // next line.
    ASSERT_FALSE(bound.has_value()) << row.sql;
    EXPECT_EQ(bound.error(), row.text);
  }
}

TEST_F(ValuesFixture, ConvertsResultsByWhatEachValueHolds) {
  struct Row {
    const char* expression;
    Json value;
  };
  // A blob becomes an array of byte numbers, x'c328' giving [195,40], while the same bytes as text
  // give null. JSON text made by SQLite stays a string and is not parsed.
  const std::vector<Row> rows = {
      {"NULL", nullptr},
      {"42", 42},
      {"-9223372036854775808", INT64_MIN},
      {"2.5", 2.5},
      {"1e999", nullptr},  // +infinity is not a JSON number
      {"-1e999", nullptr},
      {"'text'", "text"},
      {"x'c328'", Json::array({0xc3, 0x28})},
      {"CAST(x'c328' AS TEXT)", nullptr},    // invalid UTF-8
      {"CAST(x'eda080' AS TEXT)", nullptr},  // an encoded surrogate
      {"CAST(x'c3a9' AS TEXT)", "\xc3\xa9"},
      {"x''", Json::array()},
      {"json_array(1, 'a')", R"([1,"a"])"},
      {"(SELECT COUNT(*) FROM (SELECT 1 UNION SELECT 2))", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expression);
    auto out = row_of(std::string{"SELECT "} + row.expression + " AS v", Json::array());
    EXPECT_EQ(out["v"], row.value);
  }
}

TEST_F(ValuesFixture, ARepeatedColumnNameKeepsTheFirstPlaceAndTheLastValue) {
  auto out = row_of("SELECT 1 AS a, 2 AS b, 3 AS a, 4 AS c", Json::array());
  EXPECT_EQ(out.dump(), R"({"a":3,"b":2,"c":4})");
}

}  // namespace
