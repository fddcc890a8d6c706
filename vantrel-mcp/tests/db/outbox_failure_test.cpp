// A change whose outbox entry cannot be appended leaves the record tables untouched.
#include <gtest/gtest.h>

#include <functional>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;

namespace {

class OutboxFailure : public db::testing::StoreTest {};

TEST_F(OutboxFailure, EveryChangeRollsBackWhole) {
  peer().exec(R"(
    INSERT INTO clients (id, name) VALUES ('C', 'Acme');
    INSERT INTO projects (id, name, client_id) VALUES ('P', 'Site', 'C');
    INSERT INTO goals (id, title) VALUES ('G', 'Ship');
    INSERT INTO tasks (id, title, project_id, goal_id) VALUES ('T', 'Draft', 'P', 'G');
    INSERT INTO clients (id, name) VALUES ('C2', 'Lone');
    CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox
      BEGIN SELECT RAISE(ABORT, 'outbox refused'); END;
  )");
  auto& s = store();
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"create client", [&] { db::clients::create(s, {.name = "New"}); }},
      {"create project", [&] { db::projects::create(s, {.name = "New", .client_id = "C"}); }},
      {"create task", [&] { db::tasks::create(s, {.title = "New", .project_id = "P"}); }},
      {"create goal", [&] { db::goals::create(s, {.title = "New"}); }},
      {"create review", [&] { db::day_reviews::create(s, "2025-06-15", "note"); }},
      {"update client", [&] { db::clients::update(s, "C", {.name = "Changed"}); }},
      {"update project", [&] { db::projects::update(s, "P", {.status = "active"}); }},
      {"update task", [&] { db::tasks::update(s, "T", {.title = "Changed"}); }},
      {"update goal", [&] { db::goals::update(s, "G", {.title = "Changed"}); }},
      {"toggle task", [&] { db::tasks::toggle(s, "T"); }},
      {"toggle goal", [&] { db::goals::toggle(s, "G"); }},
      {"delete client", [&] { db::clients::remove(s, "C2"); }},
      {"delete project", [&] { db::projects::remove(s, "P"); }},
      {"delete task", [&] { db::tasks::remove(s, "T"); }},
      {"delete goal", [&] { db::goals::remove(s, "G"); }},
  };
  const auto before = db::testing::all_tables_dump(peer());
  for (const auto& [name, change] : changes) {
    try {
      change();
      ADD_FAILURE() << name << " reported success";
    } catch (const db::StoreError& e) {
      EXPECT_STREQ(e.what(), "outbox refused") << name;
    }
    EXPECT_EQ(db::testing::all_tables_dump(peer()), before) << name;
    EXPECT_FALSE(s.database().in_transaction()) << name;
  }
}

}  // namespace
