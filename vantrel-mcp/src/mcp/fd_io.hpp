#pragma once

// Reading and writing whole messages on file descriptors.

#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/line_reader.hpp"

namespace vantrel::mcp {

// Lines from a file descriptor. A read failure counts as the end of input.
class FdLines {
 public:
  explicit FdLines(int fd) : fd_(fd) {}
  // The next line, or nothing at the end of input.
  std::optional<std::string> next();
  // Whether next() answers without reading: a whole line is waiting, or the input has ended.
  bool ready() const { return ended_ || reader_.has_line(); }
  int fd() const { return fd_; }

 private:
  int fd_;
  LineReader reader_;
  bool ended_ = false;
};

// Writes each message whole, under a lock, so messages never interleave. On failure the
// message is dropped and the reason returned.
class FdWriter {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  std::expected<void, std::string> write(std::string_view bytes);

 private:
  int fd_;
  std::mutex mutex_;
};

}  // namespace vantrel::mcp
