// A change made after the database file was removed or replaced under the running tool
// server would go to a file nobody opens again: every change is refused, and nothing is
// created in the file's place.
#include <gtest/gtest.h>

#include "store_fixture.hpp"
#include "vantrel/database_file.hpp"

namespace db = vantrel::mcp::db;

namespace {

class MovedFile : public db::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    peer().exec(db::testing::kOneOfEachRecord);
  }

  // Every change the tools make, each refused in turn.
  void expect_every_change_refused() {
    auto& s = store();
    const auto shown_path = std::filesystem::canonical(dir_.path()) / "vantrel.db";
    for (const auto& [name, change] : db::testing::every_change(s)) {
      try {
        change();
        ADD_FAILURE() << name << " reported success";
      } catch (const db::StoreError& e) {
        EXPECT_EQ(std::string{e.what()}, vantrel::moved_database_write_text(shown_path)) << name;
      }
      EXPECT_FALSE(s.database().in_transaction()) << name;
    }
    // The file the server still holds took none of it either.
    EXPECT_EQ(db::testing::scalar_count(s.database(), "SELECT count(*) FROM sync_outbox"), 0);
    EXPECT_EQ(db::testing::scalar_count(s.database(), "SELECT count(*) FROM clients"), 2);
  }
};

TEST_F(MovedFile, EveryChangeIsRefusedOnceTheFileWasRemoved) {
  for (const char* name : {"vantrel.db", "vantrel.db-wal", "vantrel.db-shm"})
    std::filesystem::remove(dir_.path() / name);
  expect_every_change_refused();
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << "a file was created in its place";
}

TEST_F(MovedFile, EveryChangeIsRefusedOnceAnotherFileReplacedIt) {
  const auto other = dir_.path() / "other.db";
  db::testing::make_migrated_file(other);
  const auto replacement = vantrel::file_identity(other);
  std::filesystem::rename(other, file());
  expect_every_change_refused();
  EXPECT_EQ(vantrel::file_identity(file()), replacement);
}

}  // namespace
