/*
 * Checks UTF-8 by stepping from lead byte to lead byte: the lead sets the sequence length, and the
 * bytes after it must fit. Empty input is valid.
 */
#include "db/utf8.hpp"

namespace vantrel::mcp::db {

bool is_valid_utf8(std::string_view bytes) noexcept {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  // The bounds test comes first, so a sequence cut off at the end, such as a final E2 82, is
  // refused without reading past the view.
  auto continuation = [&](std::size_t at) { return at < n && (byte(at) & 0xC0) == 0x80; };
  while (i < n) {
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      if (!continuation(i + 1)) return false;
      i += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      if (!continuation(i + 1) || !continuation(i + 2)) return false;
      unsigned char second = byte(i + 1);
      if (lead == 0xE0 && second < 0xA0) return false;  // overlong
      if (lead == 0xED && second > 0x9F) return false;  // surrogate
      i += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) return false;
      unsigned char second = byte(i + 1);
      if (lead == 0xF0 && second < 0x90) return false;  // overlong
      if (lead == 0xF4 && second > 0x8F) return false;  // above U+10FFFF
      i += 4;
    } else {
      // Reached by a stray continuation byte (80 to BF) and by C0, C1 and F5 to FF, which start no
      // valid sequence.
      return false;
    }
  }
  return true;
}

}  // namespace vantrel::mcp::db
