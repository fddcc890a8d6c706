#pragma once

// The one reader of day keys, shared by the tools' date rule and the store's conversion to
// stored text, so that every text the rule lets pass is stored as that day.

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::mcp::db {

struct CalendarDay {
  std::int64_t year;  // proleptic Gregorian; 0 and negative years included
  int month;          // 1..12
  int day;            // 1..31
  auto operator<=>(const CalendarDay&) const = default;
};

// Reads the whole text as year-month-day the way the "%Y-%m-%d" pattern does: a year of one
// to four digits, or a "+" or "-" sign followed by digits; a month and a day of one or two
// digits each; "-" between them; white space allowed before each number and nothing after
// the day. None unless the text reads so and names a day that exists.
std::optional<CalendarDay> read_day_key(std::string_view text);

}  // namespace vantrel::mcp::db
