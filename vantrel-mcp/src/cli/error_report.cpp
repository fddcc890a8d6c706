/*
 * Builds the whole report in memory and returns it, ending in one newline; the causes are numbered
 * only when there are several.
 */
#include "cli/error_report.hpp"

#include <cstdio>

namespace vantrel::mcp_cli {

namespace {

// Continuation lines of a cause are indented to stand under its first line.
std::string indent_continuations(std::string_view text, std::string_view indent) {
  std::string out;
  for (const char c : text) {
    out.push_back(c);
    if (c == '\n') out.append(indent);
  }
  return out;
}

}  // namespace

std::string format_error_report(std::string_view message, std::span<const std::string> causes) {
  std::string text = "Error: " + std::string(message);
  if (!causes.empty()) {
    text.append("\n\nCaused by:");
    if (causes.size() == 1) {
      text.append("\n    ").append(indent_continuations(causes.front(), "    "));
    } else {
      for (std::size_t i = 0; i < causes.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%5zu: ", i);
        // Index 0 gives "    0: ", five columns for the number plus a colon and a space, which is
        // the seven-space indent passed for the continuation lines.
        text.append("\n").append(number).append(indent_continuations(causes[i], "       "));
      }
    }
  }
  text.push_back('\n');
  return text;
}

}  // namespace vantrel::mcp_cli
