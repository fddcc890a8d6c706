/*
 * Decides whether text is blank by decoding UTF-8 one code point at a time and stopping at the
 * first one that is not white space. Empty text never enters the loop and is blank.
 */
#include "tools/text_checks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantrel::mcp::tools {

namespace {

bool is_white_space(std::uint32_t code) {
  constexpr std::array<std::uint32_t, 9> singles = {0x20,   0x85,   0xA0,   0x1680, 0x2028,
                                                    0x2029, 0x202F, 0x205F, 0x3000};
  if (code >= 0x09 && code <= 0x0D) return true;
  if (code >= 0x2000 && code <= 0x200A) return true;
  return std::ranges::find(singles, code) != singles.end();
}

}  // namespace

bool is_blank(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80             ? 1
                         : (lead & 0xE0) == 0xC0 ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 0;
    // Length 0 means the byte cannot start a character, such as a stray 0x80; a sequence cut off
    // by the end of the text is content too.
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload bits. For E3 80 80 it is 0x0F, giving 3, and two
    // shifts by 6 make 0x3000, a white space character.
    std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (!is_white_space(code)) return false;
    i += length;
  }
  return true;
}

}  // namespace vantrel::mcp::tools
