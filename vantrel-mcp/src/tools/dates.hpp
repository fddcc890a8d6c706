#pragma once

// The date rule of the tools and today's local date.

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::mcp::tools {

// Nothing when `value` is a valid day, else the refusal text naming the field and the value.
// Valid: exactly 10 bytes that db::read_day_key reads as a day (the reader the store converts
// with, so whatever passes here is stored as that day).
std::optional<std::string> validate_date(std::string_view field, std::string_view value);

// The current date in the machine's local time zone, "YYYY-MM-DD".
std::string today();

}  // namespace vantrel::mcp::tools
