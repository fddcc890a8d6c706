/*
 * Moves bytes between descriptors and whole messages: chunks read go through a LineReader until a
 * line comes out, and a write repeats until the kernel has taken every byte.
 */
#include "mcp/fd_io.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel::mcp {

std::optional<std::string> FdLines::next() {
  while (true) {
    if (auto line = reader_.next_line()) return line;
    if (ended_) return std::nullopt;
    char chunk[64 * 1024];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      reader_.feed(std::string_view(chunk, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Remembered so that a later call, finding the buffer emptied by finish(), returns nothing
    // without reading again.
    ended_ = true;
    return reader_.finish();
  }
}

std::expected<void, std::string> FdWriter::write(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string(std::strerror(errno)));
    }
    // A write may take only part of the message; the rest goes out on the next round.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace vantrel::mcp
