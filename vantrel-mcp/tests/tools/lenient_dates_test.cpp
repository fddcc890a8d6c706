// Every form the date rule lets pass is stored as that day's midnight text, so the day's
// lists find it: the tools run against a real migrated file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../db/store_fixture.hpp"
#include "tools/mod.hpp"

namespace vantrel::mcp::tools {
namespace {

class LenientDates : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "<+02>-2", 1);  // two hours ahead of UTC: every stored day shows the shift
    tzset();
    db::testing::make_migrated_file(file());
    auto shared = std::make_shared<SharedConnection>(db::open_connection(file().string()));
    for (ToolEntry& entry : all_tools(shared)) tools_.push_back(std::move(entry));
  }
  void TearDown() override {
    setenv("TZ", "UTC0", 1);
    tzset();
  }

  std::filesystem::path file() const { return dir_.path() / "vantrel.db"; }

  // The tool's text, which must not report a failure.
  std::string call(std::string_view name, const Json& arguments) {
    for (const ToolEntry& entry : tools_) {
      if (entry.name != name) continue;
      auto outcome = entry.handler(arguments);
      if (!outcome) {
        ADD_FAILURE() << name << ": " << outcome.error().message;
        return {};
      }
      EXPECT_FALSE(outcome->is_error) << name << " " << arguments.dump() << ": " << outcome->text;
      // A text written already escaped for the answer line reads back as its JSON string.
      if (outcome->text_escaped) return Json::parse("\"" + outcome->text + "\"").get<std::string>();
      return outcome->text;
    }
    ADD_FAILURE() << "no tool " << name;
    return {};
  }

  std::string stored(const std::string& sql, const std::string& id) {
    auto peer = host::testing::open_db(file());
    auto statement = peer.prepare(sql);
    statement.bind(1, std::string_view{id});
    return statement.step() ? statement.column_optional_text(0).value_or("NULL") : "no row";
  }

  db::testing::TempDir dir_;
  std::vector<ToolEntry> tools_;
};

TEST_F(LenientDates, AreStoredAsTheDayAndFoundByItsKey) {
  struct Case {
    std::string given;    // passes the date rule
    std::string stored;   // the day's local midnight in UTC
    std::string day_key;  // the canonical key a later call uses
  };
  const std::vector<Case> cases = {
      {"2025-06-15", "2025-06-14T22:00:00.000Z", "2025-06-15"},
      {"+2025-6-15", "2025-06-14T22:00:00.000Z", "2025-06-15"},
      {"+2025-06-9", "2025-06-08T22:00:00.000Z", "2025-06-09"},
      {"2025-6- 15", "2025-06-14T22:00:00.000Z", "2025-06-15"},
      {"2025- 6-15", "2025-06-14T22:00:00.000Z", "2025-06-15"},
      {" 2025-6-15", "2025-06-14T22:00:00.000Z", "2025-06-15"},
      {"\t2025-6-15", "2025-06-14T22:00:00.000Z", "2025-06-15"},
      {"+02024-2-1", "2024-01-31T22:00:00.000Z", "2024-02-01"},
      {"0025-06-15", "0025-06-14T22:00:00.000Z", "0025-06-15"},
      {"-0001-6-15", "-0001-06-14T22:00:00.000Z", "-001-06-15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    ASSERT_FALSE(validate_date("date", c.given).has_value());

    const Json task =
        Json::parse(call("create_task", {{"title", "T " + c.given}, {"date", c.given}}));
    EXPECT_EQ(task["date"], c.stored);
    const std::string task_id = task["id"];
    EXPECT_EQ(stored("SELECT date FROM tasks WHERE id = ?1", task_id), c.stored);
    bool found = false;
    for (const Json& listed : Json::parse(call("list_tasks", {{"date", c.day_key}})))
      found = found || listed["id"] == task_id;
    EXPECT_TRUE(found) << "list_tasks for " << c.day_key;

    const Json review =
        Json::parse(call("create_day_review", {{"date", c.given}, {"note", c.given}}));
    EXPECT_EQ(review["date"], c.stored);
    EXPECT_EQ(stored("SELECT date FROM day_reviews WHERE id = ?1", review["id"]), c.stored);
    EXPECT_EQ(Json::parse(call("get_day_review", {{"date", c.day_key}}))["date"], c.stored);

    const Json project = Json::parse(call("create_project", {{"name", "P " + c.given},
                                                             {"tag", "web"},
                                                             {"tag_color", "#aabbcc"},
                                                             {"due_date", c.given}}));
    EXPECT_EQ(project["due_date"], c.stored);
    EXPECT_EQ(stored("SELECT due_date FROM projects WHERE id = ?1", project["id"]), c.stored);
  }
}

}  // namespace
}  // namespace vantrel::mcp::tools
