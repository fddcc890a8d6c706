/*
 * Keeps pending bytes in one string and moves an offset past each line handed out, so taking a
 * line does not shift the rest.
 */
#include "mcp/line_reader.hpp"

namespace vantrel::mcp {

namespace {
std::string strip_carriage_return(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}
}  // namespace

void LineReader::feed(std::string_view bytes) {
  // Drop what was handed out before growing, so the buffer holds only pending bytes.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(0, start_);
    // scanned_ counts from start_, so it stays right when the bytes move to the front.
    start_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<std::string> LineReader::next_line() {
  const std::size_t end = buffer_.find('\n', start_ + scanned_);
  if (end == std::string::npos) {
    // The next search resumes here, so a long line arriving in many chunks is not searched again
    // from its beginning.
    scanned_ = buffer_.size() - start_;
    return std::nullopt;
  }
  std::string line = strip_carriage_return(std::string_view(buffer_).substr(start_, end - start_));
  start_ = end + 1;
  scanned_ = 0;
  return line;
}

bool LineReader::has_line() const {
  return buffer_.find('\n', start_ + scanned_) != std::string::npos;
}

std::optional<std::string> LineReader::finish() {
  std::string_view rest = std::string_view(buffer_).substr(start_);
  std::optional<std::string> last;
  if (!rest.empty() && rest != "\r") last = strip_carriage_return(rest);
  buffer_.clear();
  start_ = 0;
  scanned_ = 0;
  return last;
}

}  // namespace vantrel::mcp
