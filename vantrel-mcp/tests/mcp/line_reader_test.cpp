/*
 * Checks that input arriving in arbitrary chunks is cut into the same lines wherever the chunks
 * break. Text is fed in, complete lines are taken out, and a final call yields any unfinished
 * rest.
 */
#include "mcp/line_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::mcp {
namespace {

std::vector<std::string> read_all(const std::vector<std::string>& chunks) {
  LineReader reader;
  std::vector<std::string> lines;
  for (const auto& chunk : chunks) {
    // One chunk may complete several lines or none, so the reader is drained after each feed.
    reader.feed(chunk);
    while (auto line = reader.next_line()) lines.push_back(*line);
  }
  if (auto last = reader.finish()) lines.push_back(*last);
  return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndHandlesTheEndOfInput) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  // At the end of input a lone carriage return is dropped and leaves no line, whereas "\r\n"
  // earlier on counts as an empty one.
  const std::vector<Case> cases = {
      {"one line", {"a\n"}, {"a"}},
      {"crlf loses one carriage return", {"a\r\n"}, {"a"}},
      {"only one carriage return goes", {"a\r\r\n"}, {"a\r"}},
      {"split across chunks", {"ab", "c\nd", "e\n"}, {"abc", "de"}},
      {"crlf split between chunks", {"a\r", "\nb\n"}, {"a", "b"}},
      {"empty lines are lines", {"\n\r\n"}, {"", ""}},
      {"last line without line feed", {"a\nb"}, {"a", "b"}},
      {"last line with carriage return only", {"a\nb\r"}, {"a", "b"}},
      {"a lone carriage return at the end is no line", {"a\n\r"}, {"a"}},
      {"nothing after the last line feed", {"a\n"}, {"a"}},
      {"no input", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.chunks), c.lines) << c.name;
}

// The 200000 bytes arrive in separate feeds, so the partial line must survive between them.
TEST(LineReader, LongLinesFedByteByByteArriveWhole) {
  const std::string big(200000, 'x');
  std::vector<std::string> chunks;
  for (char ch : big + "\nz\n") chunks.emplace_back(1, ch);
  EXPECT_EQ(read_all(chunks), (std::vector<std::string>{big, "z"}));
}

}  // namespace
}  // namespace vantrel::mcp
