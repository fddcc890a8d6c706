/*
 * Runs the UTF-8 validator and the lossy conversion over the same table of byte strings. For
 * well-formed input the lossy result must equal the input.
 */
#include "vantrel/utf8.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

// bytes and lossy are std::string so that a NUL inside them counts as data.
struct Case {
  const char* what;
  std::string bytes;
  bool valid;
  std::string lossy;
};

const std::string fffd = "\xEF\xBF\xBD";

TEST(Utf8, TellsWellFormedTextAndReplacesTheRest) {
  // One U+FFFD is expected for each rejected byte: in ED A0 80 the lead fails on A0, then A0 and
  // 80 fail alone, giving three. The split literal keeps "b" from being read as part of the hex
  // escape.
  const std::vector<Case> cases = {
      {"empty", "", true, ""},
      {"ASCII with a NUL", std::string("a\0b", 3), true, std::string("a\0b", 3)},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true,
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"highest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
      {"overlong two-byte slash", "\xC0\xAF", false, fffd + fffd},
      {"overlong three-byte", "\xE0\x80\xAF", false, fffd + fffd + fffd},
      {"surrogate", "\xED\xA0\x80", false, fffd + fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},
      {"stray continuation",
       "a\x80"
       "b",
       false, "a" + fffd + "b"},
      {"cut short at the end", "ok\xE2\x82", false, "ok" + fffd + fffd},
      {"Latin-1 byte", "caf\xE9", false, "caf" + fffd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid);
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy);
  }
}

}  // namespace
}  // namespace vantrel
