#pragma once

// The text written to standard error when start-up or serving fails: "Error: ", the message,
// and the chain of causes, outermost first.

#include <span>
#include <string>
#include <string_view>

namespace vantrel::mcp_cli {

std::string format_error_report(std::string_view message, std::span<const std::string> causes);

}  // namespace vantrel::mcp_cli
