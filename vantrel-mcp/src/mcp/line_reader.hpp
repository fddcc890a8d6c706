#pragma once

// Splits a byte stream into lines. A line ends at a line feed, which is removed together with
// one carriage return directly before it. Lines have no length limit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::mcp {

class LineReader {
 public:
  // Appends bytes as they arrive.
  void feed(std::string_view bytes);
  // The next complete line, or nothing until more bytes arrive.
  std::optional<std::string> next_line();
  // Whether a complete line is waiting, so that next_line() answers without more bytes.
  bool has_line() const;
  // At the end of the stream: the bytes after the last line feed as a last line, unless there
  // are none or they are a single carriage return. Empties the buffer.
  std::optional<std::string> finish();

 private:
  std::string buffer_;
  std::size_t start_ = 0;    // first byte not yet handed out
  std::size_t scanned_ = 0;  // bytes from start_ already known to hold no line feed
};

}  // namespace vantrel::mcp
