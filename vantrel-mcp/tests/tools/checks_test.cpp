/*
 * Checks the small validators the tools share: the date rule, today's date and the blank-text
 * test. Each is called directly on literal input, with no server or database.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dates.hpp"
#include "tools/text_checks.hpp"

namespace vantrel::mcp::tools {
namespace {

TEST(ValidateDate, AcceptsRealTenByteDaysOnly) {
  struct Case {
    std::string value;
    bool valid;
  };
  // Length is counted in bytes: "2025-6-15" has nine and fails, while a plus sign or a space
  // brings it to ten and it passes. The day must also exist, so 2000-02-29 is valid and 1900-02-29
  // is not.
  const std::vector<Case> cases = {
      {"2025-06-15", true},  {"2024-02-29", true},   {"2000-02-29", true},
      {"+2025-6-15", true},  {"2025-6- 15", true},   {" 2025-6-15", true},
      {"0001-01-01", true},  {"2025-02-29", false},  {"1900-02-29", false},
      {"2025-02-30", false}, {"2025-13-01", false},  {"2025-00-10", false},
      {"2025-06-00", false}, {"2025-6-15", false},   {"2025-06-15T00:00:00Z", false},
      {"", false},           {"2025/06/15", false},  {"2025-06-1x", false},
      {"20250-6-15", false}, {"2025-06-15 ", false}, {"２025-06-1", false},
  };
  // validate_date() returns a message when the value is wrong and nothing when it is right, hence
  // the negation.
  for (const auto& c : cases)
    EXPECT_EQ(!validate_date("date", c.value).has_value(), c.valid) << c.value;
}

TEST(ValidateDate, NamesTheFieldAndTheValue) {
  EXPECT_EQ(validate_date("due_date", "2025-6-15"),
            "Invalid 'due_date': got '2025-6-15'. Dates MUST be in YYYY-MM-DD format (e.g. "
            "'2025-06-15'). Do not include time or timezone.");
  EXPECT_EQ(validate_date("deadline", ""),
            "Invalid 'deadline': got ''. Dates MUST be in YYYY-MM-DD format (e.g. '2025-06-15'). "
            "Do not include time or timezone.");
}

TEST(Today, IsAValidDay) {
  EXPECT_FALSE(validate_date("date", today()).has_value());
}

TEST(IsBlank, TrimsUnicodeWhiteSpace) {
  struct Case {
    std::string text;
    bool blank;
  };
  // The zero width space U+200B is not white space in Unicode, and an ill-formed byte counts as
  // content.
  const std::vector<Case> cases = {
      {"", true},          {"   ", true},          {"\t\n\v\f\r", true},
      {"\u00a0", true},    {"\u3000\u2028", true}, {"\u200b", false},
      {" Design ", false}, {"#", false},           {"\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank(c.text), c.blank) << c.text;
}

}  // namespace
}  // namespace vantrel::mcp::tools
