#pragma once

// The date rule of the tools and today's local date.

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::mcp::tools {

// Nothing when `value` is a valid day, else the refusal text naming the field and the value.
// Valid: exactly 10 bytes reading as year-month-day ("%Y-%m-%d": a year of one to four digits
// or a sign and digits, months and days of one or two digits, white space allowed before each
// number, nothing after the day) that exists in the proleptic Gregorian calendar.
std::optional<std::string> validate_date(std::string_view field, std::string_view value);

// The current date in the machine's local time zone, "YYYY-MM-DD".
std::string today();

}  // namespace vantrel::mcp::tools
