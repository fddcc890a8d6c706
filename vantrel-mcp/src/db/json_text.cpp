#include "db/json_text.hpp"

namespace vantrel::mcp::db {

// nlohmann's writer gives the required escaping with ensure_ascii off; invalid UTF-8 is
// replaced instead of failing.
std::string compact_json(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vantrel::mcp::db
