#include "db/json_text.hpp"

namespace vantrel::mcp::db {

// nlohmann's writer already produces the required layout and escaping: two-blank
// indentation, "[]" for empty arrays, \u00xx in lower case for other control characters,
// and "/", U+007F and non-ASCII left as they are (ensure_ascii off). Invalid UTF-8, which
// only a hand-edited file can hold, is written as U+FFFD instead of failing.
std::string pretty_json(const nlohmann::ordered_json& value) {
  return value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string compact_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json text_or_null(const OptionalText& text) {
  if (!text) return nullptr;
  return *text;
}

}  // namespace vantrel::mcp::db
