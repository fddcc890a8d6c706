/*
 * Counts open brackets in one loop without recursion, and hands the text to the parser only when
 * the depth stays within the limit.
 */
#include "mcp/bounded_parse.hpp"

namespace vantrel::mcp {

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in \" does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    switch (c) {
      case '"': in_string = true; break;
      case '[':
      case '{':
        // The limit itself is allowed: with limit 2, "[[" passes and the third "[" returns true.
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // A stray closing bracket at depth 0 must not wrap the unsigned counter.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return false;
}

std::optional<Json> parse_bounded(std::string_view text) {
  if (nests_deeper_than(text, max_json_depth)) return std::nullopt;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace vantrel::mcp
