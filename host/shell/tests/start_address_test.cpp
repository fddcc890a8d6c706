/*
 * Runs start_address over a table of pages under one scheme and compares the whole address.
 */
#include "shell/start_address.hpp"

#include <gtest/gtest.h>

namespace vantrel::shell {
namespace {

TEST(StartAddress, TheRootPageStartsAtTheOriginRoot) {
  struct Case {
    const char* page;
    const char* address;
  };
  // Only the root page loses its name; a leading slash on another page is not doubled after the
  // origin.
  const Case cases[] = {
      {"index.html", "vantrel://localhost/"},
      {"/index.html", "vantrel://localhost/"},
      {"", "vantrel://localhost/"},
      {"settings.html", "vantrel://localhost/settings.html"},
      {"/assets/page.html", "vantrel://localhost/assets/page.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(start_address("vantrel", c.page), c.address) << c.page;
}

}  // namespace
}  // namespace vantrel::shell
