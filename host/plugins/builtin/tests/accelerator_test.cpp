/*
 * Runs toolkit_accelerator over a table of page notations and compares each result with the
 * expected toolkit text or failure.
 */
#include "builtin/accelerator.hpp"

#include <gtest/gtest.h>

namespace vantrel::builtin {
namespace {

TEST(Accelerator, TurnsPageNotationIntoTheToolkits) {
  // A leading "!" marks an expected failure text. The table covers a modifier given twice, which
  // appears once, and both sides of the function key limit: F24 passes, F25 does not.
  const std::pair<const char*, const char*> cases[] = {
      {"CmdOrCtrl+Shift+S", "<Control><Shift>s"},
      {"ctrl+q", "<Control>q"},
      {"Alt+F4", "<Alt>F4"},
      {"Ctrl+Plus", "<Control>plus"},
      {"Control+Ctrl+1", "<Control>1"},
      {"Super+PageDown", "<Super>Page_Down"},
      {"Escape", "Escape"},
      {"F24", "F24"},
      {"Ctrl+", "!invalid accelerator `Ctrl+`: no key"},
      {"", "!invalid accelerator ``: no key"},
      {"Hyper+K", "!invalid accelerator `Hyper+K`: unknown modifier `Hyper`"},
      {"Ctrl+F25", "!invalid accelerator `Ctrl+F25`: unknown key `F25`"},
      {"Ctrl+é", "!invalid accelerator `Ctrl+é`: unknown key `é`"},
  };
  for (const auto& [in, out] : cases) {
    auto got = toolkit_accelerator(in);
    EXPECT_EQ(got ? *got : "!" + got.error(), out) << in;
  }
}

}  // namespace
}  // namespace vantrel::builtin
