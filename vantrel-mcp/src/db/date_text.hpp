#pragma once

#include <string>
#include <string_view>

namespace vantrel::mcp::db {

// Turns a day key "YYYY-MM-DD" into the stored text of that day's local midnight in UTC,
// "YYYY-MM-DDTHH:MM:SS.000Z", using the UTC offset of that day's own midnight (where the
// local midnight does not exist, the day's first instant). A text holding a capital "T",
// or one that read_day_key does not read as a day, is returned unchanged. Never fails.
// The local zone is the process's (TZ), read afresh on each call.
std::string normalize_date(std::string_view text);

}  // namespace vantrel::mcp::db
