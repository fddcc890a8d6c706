#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// Length of the well-formed UTF-8 sequence that starts at `at` (1 for ASCII), or 0 when
// the bytes there are not one (overlong forms, surrogates, code points above U+10FFFF,
// stray continuation bytes, a sequence cut short).
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at) noexcept;

// True when all of the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes) noexcept;

// The bytes with every byte that does not begin a well-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace vantrel
