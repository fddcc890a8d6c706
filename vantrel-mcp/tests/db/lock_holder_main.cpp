// Test helper: takes the write lock of a database file in a process of its own, says
// "locked" on standard output, and keeps the lock until its standard input ends.
// Usage: store-lock-holder PATH
#include <cstdio>
#include <iostream>
#include <string>

#include "vantrel/sqlite.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: store-lock-holder PATH\n");
    return 2;
  }
  try {
    auto database = vantrel::sqlite::Database::open(argv[1]);
    database.busy_timeout(5000);
    database.exec("BEGIN IMMEDIATE");
    std::cout << "locked" << std::endl;
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    database.exec("COMMIT");
  } catch (const vantrel::sqlite::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
