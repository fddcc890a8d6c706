#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

namespace vantrel::mcp::db {

// A text field that may be absent (NULL in the table, null in JSON).
using OptionalText = std::optional<std::string>;

// The pretty layout of record and list texts: two blanks per level, one member or
// element per line, "[]" for an empty array, no line break at the end. Strings escape
// '"', '\\', \b \t \n \f \r and other characters below U+0020 as \u00xx (lower-case
// hex); everything else, "/" and non-ASCII included, is written as it stands.
std::string pretty_json(const nlohmann::ordered_json& value);

// The same escaping with no blanks or line breaks between tokens.
std::string compact_json(const nlohmann::ordered_json& value);

// An absent text as null, a present one as a string.
nlohmann::ordered_json text_or_null(const OptionalText& text);

// Writes a list of records (anything with to_json()) as a pretty array.
template <class Record>
std::string list_to_pretty_json(std::span<const Record> records) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& record : records) array.push_back(record.to_json());
  return pretty_json(array);
}

}  // namespace vantrel::mcp::db
