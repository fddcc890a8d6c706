// A change whose outbox entry cannot be appended leaves the record tables untouched.
#include <gtest/gtest.h>

#include "store_fixture.hpp"

namespace db = vantrel::mcp::db;

namespace {

// Makes each append to sync_outbox fail through a trigger, runs every change, and compares a dump
// of all tables with the one taken before.
class OutboxFailure : public db::testing::StoreTest {};

TEST_F(OutboxFailure, EveryChangeRollsBackWhole) {
  peer().exec(db::testing::kOneOfEachRecord);
  // ABORT undoes only the failing statement and leaves an open transaction open, so the record
  // change vanishes only if the store itself rolls back.
  peer().exec(R"(
    CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox
      BEGIN SELECT RAISE(ABORT, 'outbox refused'); END;
  )");
  auto& s = store();
  // One dump serves all rounds, because each change must leave this same state for the next.
  const auto before = db::testing::all_tables_dump(peer());
  for (const auto& [name, change] : db::testing::every_change(s)) {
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
