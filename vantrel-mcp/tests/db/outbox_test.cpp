// The sync outbox entries the store appends: payload layout, null payloads, ids.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;

namespace {

// Makes changes through store() and reads the resulting sync_outbox rows back through peer(). The
// cases check the order and form of payload members, values edited behind the store's back,
// entries without a payload, and the ids. Most entries come from the ordinary create, update,
// toggle and remove calls. Where no such call fits, the test calls write_outbox directly, which
// builds the payload from the row as it is stored at that moment.
class Outbox : public db::testing::StoreTest {};

// The third group must start with 4, the version, and the fourth with 8, 9, a or b, the variant.
// Only lower-case hex digits match.
const std::regex uuid_v4{"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"};

std::vector<std::string> member_names(const std::string& payload) {
  std::vector<std::string> names;
  // The ordered type keeps members as they stand in the text; the plain json type sorts them by
  // name and would hide a wrong order.
  const auto object = nlohmann::ordered_json::parse(payload);
  for (const auto& [name, value] : object.items()) names.push_back(name);
  return names;
}

// Creates one record in each of five tables, with the parents first because the project and the
// task refer to ids made before them.
TEST_F(Outbox, PayloadMembersAreSortedByColumnNameBytes) {
  auto client = db::clients::create(store(), {.name = "Acme", .email = "a@acme.test"});
  auto project = db::projects::create(store(), {.name = "Site", .client_id = client.id});
  auto goal = db::goals::create(store(), {.title = "Ship"});
  db::tasks::create(store(), {.title = "Draft", .project_id = project.id, .goal_id = goal.id});
  db::day_reviews::create(store(), "2025-06-15", "fine");

  // A name that begins another comes first, so tag stands before tagColor, and both before title.
  // The lists are keyed by table, so the check does not depend on the order of the entries.
  const std::map<std::string, std::vector<std::string>> expected{
      {"clients", {"company", "created_at", "email", "id", "name", "updated_at"}},
      {"day_reviews", {"created_at", "date", "id", "note"}},
      {"goals",
       {"created_at", "deadline", "description", "id", "isCompleted", "tag", "tagColor", "title"}},
      {"projects",
       {"client_id", "created_at", "description", "due_date", "id", "name", "status", "tag",
        "tagColor", "type", "updated_at"}},
      {"tasks",
       {"completed", "created_at", "date", "description", "goal_id", "id", "position", "project_id",
        "tags", "title"}}};

  auto entries = db::testing::outbox(peer());
  ASSERT_EQ(entries.size(), 5u);
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.op, "create");
    ASSERT_TRUE(entry.payload) << entry.table_name;
    EXPECT_EQ(member_names(*entry.payload), expected.at(entry.table_name)) << entry.table_name;
  }
}

TEST_F(Outbox, PayloadIsTheCompactRowWithStoredFlagAndTagsText) {
  auto task = db::tasks::create(store(), {.title = "Draft \"one\"", .date = "2025-06-15"});
  auto entries = db::testing::outbox(peer());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].table_name, "tasks");
  EXPECT_EQ(entries[0].record_id, task.id);
  // The whole text is compared, so spacing, order and types all count: completed is the number 0,
  // tags is a string holding [] and not an array, and unset columns appear as null. The day key
  // appears in its stored midnight form.
  EXPECT_EQ(entries[0].payload,
            "{\"completed\":0,\"created_at\":\"" + task.created_at +
                "\",\"date\":\"2025-06-15T00:00:00.000Z\",\"description\":null,\"goal_id\":null,"
                "\"id\":\"" +
                task.id +
                "\",\"position\":0,\"project_id\":null,\"tags\":\"[]\",\"title\":\"Draft "
                "\\\"one\\\"\"}");

  auto goal = db::goals::create(store(), {.title = "Ship"});
  db::goals::toggle(store(), goal.id);
  auto after_toggle = db::testing::outbox(peer()).back();
  EXPECT_EQ(after_toggle.op, "update");
  // The payload holds the row after the toggle. The JSON library treats the number 1 and true as
  // unequal, so this also pins the flag to a number.
  EXPECT_EQ(nlohmann::json::parse(*after_toggle.payload).at("isCompleted"), 1);
}

TEST_F(Outbox, HandEditedValuesKeepTheirStorageClass) {
  auto task = db::tasks::create(store(), {.title = "Draft"});
  // Written past the store, to get values its own calls would not produce: a fractional position
  // and a BLOB with the bytes 61 FF 62, of which FF is never valid in UTF-8.
  peer().exec("UPDATE tasks SET position = 2.5, description = X'61FF62' WHERE id = '" + task.id +
              "'");
  // The direct UPDATE went around the store, so an entry is requested here to get a payload from
  // the edited row.
  db::write_outbox(store(), db::Table::tasks, task.id, db::OutboxOp::update);
  auto payload = nlohmann::json::parse(*db::testing::outbox(peer()).back().payload);
  EXPECT_EQ(payload.at("position"), 2.5);
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xbd
  // escape.
  EXPECT_EQ(payload.at("description"),
            "a\xef\xbf\xbd"
            "b");  // invalid byte as U+FFFD
}

TEST_F(Outbox, DeleteAndMissingRowsGetNullPayload) {
  auto client = db::clients::create(store(), {.name = "Acme"});
  db::clients::remove(store(), client.id);
  // Removing an id that does not exist still appends a delete entry.
  db::clients::remove(store(), "no-such-id");
  // With no row to read, even a create or update entry gets a null payload.
  db::write_outbox(store(), db::Table::goals, "no-such-goal", db::OutboxOp::create);
  db::write_outbox(store(), db::Table::goals, "no-such-goal", db::OutboxOp::update);

  auto entries = db::testing::outbox(peer());
  ASSERT_EQ(entries.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected{{"create", client.id},
                                                                  {"delete", client.id},
                                                                  {"delete", "no-such-id"},
                                                                  {"create", "no-such-goal"},
                                                                  {"update", "no-such-goal"}};
  // Starts at 1 because entry 0 is the client's create, which does have a payload; its pair stays
  // in the list so that the indexes match.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].op, expected[i].first);
    EXPECT_EQ(entries[i].record_id, expected[i].second);
    EXPECT_FALSE(entries[i].payload) << i;
  }
  EXPECT_EQ(db::testing::scalar_count(peer(), "SELECT count(*) FROM clients"), 0);
  // A count of 0 means that each entry has a creation time and none is marked as synced.
  EXPECT_EQ(
      db::testing::scalar_count(peer(),
                                "SELECT count(*) FROM sync_outbox WHERE synced_at IS NOT NULL OR "
                                "created_at IS NULL"),
      0);
}

TEST_F(Outbox, IdsAreFreshVersionFourUuids) {
  auto goal = db::goals::create(store(), {.title = "Ship"});
  db::goals::update(store(), goal.id, {.title = "Ship it"});
  db::goals::remove(store(), goal.id);
  EXPECT_TRUE(std::regex_match(goal.id, uuid_v4)) << goal.id;
  // Starting with the goal's own id also catches an entry that reuses the record id as its own.
  std::set<std::string> seen{goal.id};
  for (const auto& entry : db::testing::outbox(peer())) {
    EXPECT_TRUE(std::regex_match(entry.id, uuid_v4)) << entry.id;
    EXPECT_TRUE(seen.insert(entry.id).second) << "repeated id " << entry.id;
  }
  // One goal id plus the entries for create, update and delete make 4, so a missing entry fails
  // here too.
  EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
