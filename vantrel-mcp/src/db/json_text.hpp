#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vantrel::mcp::db {

// A text field that may be absent (NULL in the table, null in JSON).
using OptionalText = std::optional<std::string>;

// Compact JSON: no blanks or line breaks between tokens; strings escaped as in the record
// texts (see json_writer.hpp); ill-formed UTF-8 written as U+FFFD.
std::string compact_json(const nlohmann::ordered_json& value);

}  // namespace vantrel::mcp::db
