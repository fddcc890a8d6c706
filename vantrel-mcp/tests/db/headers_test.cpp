/*
 * Checks that turning a SQLite error into a StoreError keeps the message and the extended code,
 * and adds one cause.
 */
#include <gtest/gtest.h>

#include "db/mod.hpp"

namespace db = vantrel::mcp::db;

TEST(StoreError, SqliteErrorKeepsMessageAndNamesItsCode) {
  db::StoreError error = db::StoreError::from_sqlite(
      vantrel::sqlite::Error(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed"));
  EXPECT_STREQ(error.what(), "FOREIGN KEY constraint failed");
  ASSERT_EQ(error.causes().size(), 1u);
  // 787 is 19 + 3 * 256: the number is the extended code, the words belong to primary code 19.
  EXPECT_EQ(error.causes()[0], "Error code 787: constraint failed");
  EXPECT_EQ(error.sqlite_code(), SQLITE_CONSTRAINT_FOREIGNKEY);
}
