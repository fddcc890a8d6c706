#pragma once

// Parses one JSON text, refusing nesting deeper than a fixed limit before the parser sees it,
// so a hostile line cannot exhaust the stack of the writer or of later recursive walks.

#include <cstddef>
#include <optional>
#include <string_view>

#include "mcp/json.hpp"

namespace vantrel::mcp {

inline constexpr std::size_t max_json_depth = 128;

// True when arrays and objects nest deeper than `limit` anywhere in the text (strings and their
// escapes are skipped). Malformed text is left to the parser.
bool nests_deeper_than(std::string_view text, std::size_t limit);

// The value of a whole JSON text (white space around it allowed, nothing else after it), or
// nothing for malformed text, ill-formed UTF-8 or nesting beyond max_json_depth.
std::optional<Json> parse_bounded(std::string_view text);

}  // namespace vantrel::mcp
