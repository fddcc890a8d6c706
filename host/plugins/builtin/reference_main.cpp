// vantrel-command-reference: prints the reference page of the built-in commands, made
// from the same tables that check the calls. Its output is COMMANDS.md.

#include <cstdio>

#include "builtin/families.hpp"

int main() {
  auto page = vantrel::builtin::reference_page(vantrel::builtin::all_families());
  std::fwrite(page.data(), 1, page.size(), stdout);
  return 0;
}
