#include "tools/dates.hpp"

#include <cstdio>
#include <ctime>

#include "db/day_key.hpp"

namespace vantrel::mcp::tools {

std::optional<std::string> validate_date(std::string_view field, std::string_view value) {
  if (value.size() == 10 && db::read_day_key(value)) return std::nullopt;
  return "Invalid '" + std::string(field) + "': got '" + std::string(value) +
         "'. Dates MUST be in YYYY-MM-DD format (e.g. '2025-06-15'). Do not include time or "
         "timezone.";
}

std::string today() {
  tzset();  // follow a change of the zone setting while running
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace vantrel::mcp::tools
