#pragma once

#include <string_view>

namespace vantrel::mcp::tools {

// True when the text is empty or made only of Unicode White_Space characters. Bytes that are
// not well-formed UTF-8 count as content.
bool is_blank(std::string_view text);

}  // namespace vantrel::mcp::tools
