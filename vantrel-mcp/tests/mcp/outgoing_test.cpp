/*
 * Pins the exact bytes of outgoing lines. The first test compares the hand-written string escaping
 * with the JSON library's output, and the second compares whole tool result lines with literal
 * text.
 */
#include "mcp/outgoing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::mcp {
namespace {

// The direct writer of tool texts must give the same bytes as the JSON library's writer.
TEST(AppendJsonString, EscapesAsTheLibraryDoes) {
  std::string every_byte_below_128;
  // The counter is an int because a signed char cannot hold 128, so the loop would not end.
  for (int c = 0; c < 128; ++c) every_byte_below_128.push_back(static_cast<char>(c));
  const std::vector<std::string> cases = {
      "",
      "plain",
      "{\n  \"id\": \"a\\\\b\"\n}",
      every_byte_below_128,
      "em \xe2\x80\x94 dash, /slash/, \xf0\x9f\x99\x82, \xc2\x85",
      "ill-formed \xff here",
      "cut short \xe2\x80",
      "surrogate \xed\xa0\x80",
      "overlong \xc0\xaf",
  };
  for (const auto& text : cases) {
    std::string direct;
    append_json_string(direct, text);
    // Compact output with non-ASCII text left unescaped; the replace handler substitutes U+FFFD
    // for ill-formed UTF-8, where the default handler would throw.
    EXPECT_EQ(direct, OrderedJson(text).dump(-1, ' ', false, OrderedJson::error_handler_t::replace))
        << text;
  }
}

TEST(ToolResultLine, MatchesTheMessageLayout) {
  // A string id keeps its quotes, a numeric one has none, and the line feed belongs to the result.
  EXPECT_EQ(
      tool_result_line(RequestId{std::string("7")}, "a\"b", true),
      "{\"jsonrpc\":\"2.0\",\"id\":\"7\",\"result\":{\"content\":[{\"type\":\"text\",\"text\":"
      "\"a\\\"b\"}],\"isError\":true}}\n");
  EXPECT_EQ(tool_result_line(RequestId{std::int64_t{-3}}, "", false),
            "{\"jsonrpc\":\"2.0\",\"id\":-3,\"result\":{\"content\":[{\"type\":\"text\",\"text\":"
            "\"\"}],\"isError\":false}}\n");
}

}  // namespace
}  // namespace vantrel::mcp
