/*
 * Walks two resources of one window through a ResourceTable: adding, typed lookup, closing.
 * Lookups check the window as well as the type, and the two failures have different texts.
 */
#include "builtin/resource_table.hpp"

#include <gtest/gtest.h>

namespace vantrel::builtin {
namespace {

struct Picture final : Resource {
  std::string_view kind() const override { return "image"; }
};
// Reports its own destruction through the caller's flag, so the test can see that closing an id
// drops the last reference instead of just hiding the id.
struct Entry final : Resource {
  explicit Entry(bool& gone) : gone_(gone) {}
  ~Entry() override { gone_ = true; }
  std::string_view kind() const override { return "menu item"; }
  bool& gone_;
};

TEST(ResourceTable, IdsBelongToTheirWindowAndDieOnClose) {
  ResourceTable table;
  bool gone = false;
  auto picture = table.add("main", std::make_shared<Picture>());
  auto entry = table.add("main", std::make_shared<Entry>(gone));
  // Nothing is stored under this id, so closing it at the end has to fail.
  auto outside = table.next_id();
  EXPECT_NE(picture, entry);
  EXPECT_GT(outside, entry) << "ids kept elsewhere never meet the table's";

  EXPECT_TRUE(table.get<Picture>("main", picture, "an image"));
  EXPECT_EQ(table.get<Picture>("main", entry, "an image").error(),
            "resource id " + std::to_string(entry) + " is a menu item, not an image");
  EXPECT_EQ(table.get<Picture>("other", picture, "an image").error(),
            "resource id " + std::to_string(picture) + " is invalid");
  EXPECT_FALSE(table.close("other", entry));

  EXPECT_TRUE(table.close("main", entry));
  EXPECT_TRUE(gone);
  EXPECT_FALSE(table.close("main", entry));
  EXPECT_FALSE(table.find("main", entry));
  EXPECT_FALSE(table.close("main", outside));
}

}  // namespace
}  // namespace vantrel::builtin
