// Creates, updates, toggles and deletes: stored values, defaults, merges, refusals and the
// outbox entry each change leaves.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;
using db::testing::outbox;
using db::testing::scalar_count;

namespace {

// Changes go through store(), while these helpers and the table dumps look at the result through
// peer().
class Changes : public db::testing::StoreTest {
 protected:
  std::int64_t count(const std::string& table) {
    return scalar_count(peer(), "SELECT count(*) FROM " + table);
  }
  // Needs at least one outbox entry, and the newest must have a payload; call it only after a
  // create, update or toggle.
  nlohmann::json last_payload() { return nlohmann::json::parse(*outbox(peer()).back().payload); }
};

// Catches only StoreError, so any other exception escapes and fails the test. The "<no error>"
// text makes a change that wrongly succeeds show up as a readable mismatch.
std::string error_of(const std::function<void()>& change) {
  try {
    change();
  } catch (const db::StoreError& e) {
    return e.what();
  }
  return "<no error>";
}

// An unset type or status takes its default, while any given value, even an empty one, must pass
// the CHECK constraint.
TEST_F(Changes, ProjectTypeAndStatusDefaultsAndChecks) {
  struct Case {
    db::OptionalText type;
    db::OptionalText status;
    std::string stored_type;
    std::string stored_status;
    std::string error;
  };
  // An empty error marks a case that must succeed. The stored columns are not read for failing
  // cases.
  const std::vector<Case> cases{
      {{}, {}, "Project", "ideation", ""},
      {"Retainer", "on-hold", "Retainer", "on-hold", ""},
      {"One-time", "completed", "One-time", "completed", ""},
      {{},
       "",
       "",
       "",
       "CHECK constraint failed: status IN ('active', 'completed', 'on-hold', 'ideation')"},
      {"Sprint",
       {},
       "",
       "",
       "CHECK constraint failed: type IN ('Project', 'Retainer', 'One-time')"},
  };
  for (const auto& c : cases) {
    const auto before = db::testing::all_tables_dump(peer());
    if (!c.error.empty()) {
      EXPECT_EQ(error_of([&] {
                  db::projects::create(store(),
                                       {.name = "X", .project_type = c.type, .status = c.status});
                }),
                c.error);
      // Comparing the dumps from before and after shows that the refused create left nothing
      // behind.
      EXPECT_EQ(db::testing::all_tables_dump(peer()), before);
      continue;
    }
    auto project =
        db::projects::create(store(), {.name = "X", .project_type = c.type, .status = c.status});
    EXPECT_EQ(project.type, c.stored_type);
    EXPECT_EQ(project.status, c.stored_status);
    // The payload must hold the value that was stored, so a default has to be filled in before the
    // outbox entry is written.
    EXPECT_EQ(last_payload().at("type"), c.stored_type);
  }
}

TEST_F(Changes, DayKeysAreNormalisedButDeadlinesAreNot) {
  // POSIX zone offsets have the opposite sign to the usual notation: "-2" means two hours ahead of
  // UTC. Local midnight on 2025-06-15 is therefore 22:00 UTC on 2025-06-14. tzset makes the C
  // library pick up the new value.
  setenv("TZ", "<+02>-2", 1);
  tzset();
  auto project = db::projects::create(store(), {.name = "X", .due_date = "2025-06-15"});
  EXPECT_EQ(project.due_date, "2025-06-14T22:00:00.000Z");
  // A goal's deadline is stored exactly as given, unlike the project, task and review days around
  // it.
  auto goal = db::goals::create(store(), {.title = "G", .deadline = "2025-06-15"});
  EXPECT_EQ(goal.deadline, "2025-06-15");
  auto task = db::tasks::create(store(), {.title = "T", .date = "2025-06-15"});
  EXPECT_EQ(task.date, "2025-06-14T22:00:00.000Z");
  auto review = db::day_reviews::create(store(), "2025-06-15", "ok");
  EXPECT_EQ(review.date, "2025-06-14T22:00:00.000Z");

  // Updates convert days just as creates do; July has the same offset because this zone has no
  // daylight saving rule.
  EXPECT_EQ(db::projects::update(store(), project.id, {.due_date = "2025-07-01"}).due_date,
            "2025-06-30T22:00:00.000Z");
  EXPECT_EQ(db::goals::update(store(), goal.id, {.deadline = "2025-07-01"}).deadline, "2025-07-01");
  EXPECT_EQ(db::tasks::update(store(), task.id, {.date = "2025-07-01"}).date,
            "2025-06-30T22:00:00.000Z");
  // An absent date keeps the stored text as it is.
  EXPECT_EQ(db::tasks::update(store(), task.id, {.title = "T2"}).date, "2025-06-30T22:00:00.000Z");
}

// Covers what a task gets when only its title is given, which odd texts are accepted, and which
// references are refused.
TEST_F(Changes, TaskCreateDefaultsAndReferences) {
  auto plain = db::tasks::create(store(), {.title = "Plain"});
  EXPECT_EQ(plain.tags, "[]");
  EXPECT_FALSE(plain.completed);
  EXPECT_EQ(plain.position, 0);
  EXPECT_FALSE(plain.description.has_value());
  EXPECT_FALSE(plain.date.has_value());

  // Tags are free text to the store; nothing checks that they are JSON.
  EXPECT_EQ(db::tasks::create(store(), {.title = "Odd", .tags = "not json"}).tags, "not json");
  EXPECT_EQ(db::tasks::create(store(), {.title = "", .description = ""}).description, "");

  const auto before = db::testing::all_tables_dump(peer());
  EXPECT_EQ(error_of([&] { db::tasks::create(store(), {.title = "X", .project_id = "nope"}); }),
            "FOREIGN KEY constraint failed");
  // An empty goal_id is not the same as no goal: it is stored as a value, matches no row and
  // breaks the foreign key.
  EXPECT_EQ(error_of([&] { db::tasks::create(store(), {.title = "X", .goal_id = ""}); }),
            "FOREIGN KEY constraint failed");
  EXPECT_EQ(db::testing::all_tables_dump(peer()), before);
}

// An update changes the given fields and keeps the rest, for each of clients, projects, goals and
// tasks.
TEST_F(Changes, UpdatesMergeGivenFieldsOverStoredOnes) {
  auto client =
      db::clients::create(store(), {.name = "Acme", .email = "a@acme.test", .company = "Acme Ltd"});
  // Timestamps have one-second resolution, so a create and an update in the same second could look
  // equal. Backdating the row makes a refreshed updated_at visible without waiting.
  peer().exec("UPDATE clients SET updated_at = '2000-01-01 00:00:00'");
  auto renamed = db::clients::update(store(), client.id, {.name = "Acme 2"});
  EXPECT_EQ(renamed.name, "Acme 2");
  EXPECT_EQ(renamed.email, "a@acme.test");
  EXPECT_EQ(renamed.company, "Acme Ltd");
  EXPECT_EQ(renamed.created_at, client.created_at);
  EXPECT_NE(renamed.updated_at, "2000-01-01 00:00:00");
  EXPECT_TRUE(
      std::regex_match(renamed.updated_at, std::regex{R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"}));
  // An empty string replaces the old email; only an unset field keeps it.
  EXPECT_EQ(db::clients::update(store(), client.id, {.email = ""}).email, "");

  auto project =
      db::projects::create(store(), {.name = "Site", .client_id = client.id, .tag = "web"});
  auto changed = db::projects::update(store(), project.id, {.status = "active", .tag = ""});
  EXPECT_EQ(changed.client_id, client.id);
  EXPECT_EQ(changed.status, "active");
  EXPECT_EQ(changed.tag, "");
  EXPECT_EQ(changed.name, "Site");

  auto goal = db::goals::create(store(), {.title = "Ship", .tag_color = "#112233"});
  // Toggled first so that the flag differs from a new goal's. An update that reset it to the
  // default would then be caught.
  auto toggled = db::goals::toggle(store(), goal.id);
  auto retitled = db::goals::update(store(), goal.id, {.description = "soon"});
  EXPECT_EQ(retitled.title, "Ship");
  EXPECT_EQ(retitled.tagColor, "#112233");
  EXPECT_EQ(retitled.isCompleted, toggled.isCompleted);

  auto task = db::tasks::create(store(), {.title = "Draft", .project_id = project.id});
  // Same idea for tasks: completed must be true before the title changes, or the check below would
  // prove nothing.
  db::tasks::toggle(store(), task.id);
  auto kept = db::tasks::update(store(), task.id, {.title = "Draft 2"});
  EXPECT_EQ(kept.project_id, project.id);
  EXPECT_TRUE(kept.completed);
  const auto before = db::testing::all_tables_dump(peer());
  EXPECT_EQ(error_of([&] { db::tasks::update(store(), task.id, {.project_id = ""}); }),
            "FOREIGN KEY constraint failed");
  // The refused project change must leave the task row and the outbox exactly as they were.
  EXPECT_EQ(db::testing::all_tables_dump(peer()), before);
}

// Updates with no fields at all are included: the row must exist even when there is nothing to
// change.
TEST_F(Changes, UnknownIdsAreRefusedWithoutWriting) {
  const std::vector<std::pair<std::function<void()>, std::string>> cases{
      {[&] { db::clients::update(store(), "nope", {.name = "x"}); }, "Client not found"},
      {[&] { db::projects::update(store(), "nope", {}); }, "Project not found"},
      {[&] { db::tasks::update(store(), "nope", {}); }, "Task not found"},
      {[&] { db::tasks::toggle(store(), "nope"); }, "Task not found"},
      {[&] { db::goals::update(store(), "nope", {}); }, "Goal not found"},
      {[&] { db::goals::toggle(store(), "nope"); }, "Goal not found"},
  };
  for (const auto& [change, expected] : cases) EXPECT_EQ(error_of(change), expected);
  // No case creates anything first, so a single entry here would mean that a refused change had
  // still been recorded.
  EXPECT_EQ(count("sync_outbox"), 0);
}

// Each flip must show in the returned task and in the newest outbox payload, where completed is
// the number 1 or 0 and not a boolean.
TEST_F(Changes, ToggleFlipsAndRecordsEachState) {
  auto task = db::tasks::create(store(), {.title = "Draft"});
  EXPECT_TRUE(db::tasks::toggle(store(), task.id).completed);
  EXPECT_EQ(last_payload().at("completed"), 1);
  EXPECT_FALSE(db::tasks::toggle(store(), task.id).completed);
  EXPECT_EQ(last_payload().at("completed"), 0);
  auto entries = outbox(peer());
  // One entry for the create and one for each of the two toggles.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].op, "update");
  EXPECT_EQ(entries[2].op, "update");

  // Any nonzero value counts as completed, so 2 toggles to 0. Computing 1 - completed would give
  // -1 instead.
  peer().exec("UPDATE tasks SET completed = 2");
  EXPECT_FALSE(db::tasks::toggle(store(), task.id).completed);
  EXPECT_EQ(last_payload().at("completed"), 0);
}

// Task "a" hangs on the project and "b" on the goal, so deleting the two parents must empty the
// tasks table.
TEST_F(Changes, DeletesRecordTheirEntryAndCascade) {
  auto project = db::projects::create(store(), {.name = "Site"});
  auto goal = db::goals::create(store(), {.title = "Ship"});
  db::tasks::create(store(), {.title = "a", .project_id = project.id});
  db::tasks::create(store(), {.title = "b", .goal_id = goal.id});
  const auto entries_before = outbox(peer()).size();

  db::projects::remove(store(), project.id);
  db::goals::remove(store(), goal.id);
  // An id that matches no row is no error, and the delete is recorded all the same.
  db::tasks::remove(store(), "never-existed");
  EXPECT_EQ(count("tasks"), 0);
  auto entries = outbox(peer());
  // Four creates precede the deletes, so seven entries are expected. The two tasks removed by the
  // cascade get no entries of their own; only the three requested deletes are recorded.
  ASSERT_EQ(entries.size(), entries_before + 3);
  EXPECT_EQ(entries[entries_before].record_id, project.id);
  EXPECT_EQ(entries[entries_before + 1].record_id, goal.id);
  EXPECT_EQ(entries[entries_before + 2].record_id, "never-existed");
  for (auto i = entries_before; i < entries.size(); ++i) EXPECT_EQ(entries[i].op, "delete");
}

// A client's projects are not removed with it: the reference blocks the delete instead.
TEST_F(Changes, RefusedClientDeleteLeavesNoDeleteEntry) {
  auto client = db::clients::create(store(), {.name = "Acme"});
  db::projects::create(store(), {.name = "Site", .client_id = client.id});
  const auto before = db::testing::all_tables_dump(peer());
  EXPECT_EQ(error_of([&] { db::clients::remove(store(), client.id); }),
            "FOREIGN KEY constraint failed");
  // The unchanged dump also covers the outbox, so a delete entry must not survive when the delete
  // itself fails.
  EXPECT_EQ(db::testing::all_tables_dump(peer()), before);
  EXPECT_TRUE(db::clients::get(store(), client.id).has_value());
}

// A day may have several reviews: the second create adds a row and returns that new row, not the
// existing one.
TEST_F(Changes, SecondReviewOfADayIsAddedAndReturned) {
  auto first = db::day_reviews::create(store(), "2025-06-15", "first");
  auto second = db::day_reviews::create(store(), "2025-06-15", "second");
  EXPECT_NE(second.id, first.id);
  EXPECT_EQ(second.note, "second");
  EXPECT_EQ(second.date, first.date);
  EXPECT_TRUE(second.created_at.has_value());
  EXPECT_EQ(count("day_reviews"), 2);
  auto entries = outbox(peer());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].record_id, second.id);
  EXPECT_EQ(nlohmann::json::parse(*entries[1].payload).at("note"), "second");
  // With two reviews on the same day, the lookup by date returns the one created first.
  EXPECT_EQ(db::day_reviews::get_by_date(store(), "2025-06-15")->id, first.id);
}

// The payload is the whole row after the change, not only the fields that changed.
TEST_F(Changes, EveryChangeLeavesOneEntryHoldingTheRowAfterIt) {
  auto client = db::clients::create(store(), {.name = "Acme"});
  auto updated = db::clients::update(store(), client.id, {.company = "Acme Ltd"});
  auto entries = outbox(peer());
  ASSERT_EQ(entries.size(), 2u);
  auto payload = nlohmann::json::parse(*entries[1].payload);
  EXPECT_EQ(payload.at("company"), "Acme Ltd");
  // Matching the returned timestamp shows that the entry was taken after updated_at was refreshed.
  EXPECT_EQ(payload.at("updated_at"), updated.updated_at);
  // A column without a value appears as an explicit null; if the key were left out, at() would
  // throw.
  EXPECT_EQ(payload.at("email"), nullptr);
}

}  // namespace
