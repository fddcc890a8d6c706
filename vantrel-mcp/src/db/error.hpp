#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "vantrel/sqlite.hpp"

namespace vantrel::mcp::db {

// The one error type of the record store. what() is the error's own message, the text a
// tool shows after "Error: ". causes() holds the messages of the errors behind it,
// outermost first; start-up failures print them as the chain of causes.
//
// Kinds of message:
//   - the store's own texts ("Task not found", "Database not found at ...");
//   - SQLite's message for a failing statement ("FOREIGN KEY constraint failed",
//     "database is locked"), with one cause "Error code N: description" where N is the
//     extended result code;
//   - "Failed to open database at PATH", whose causes are SQLite's message and then its
//     "Error code N: description" line.
class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& message, std::vector<std::string> causes = {},
                      int sqlite_code = 0);

  // SQLite's error as a store error: its message, caused by its result code line.
  static StoreError from_sqlite(const sqlite::Error& error);

  const std::vector<std::string>& causes() const noexcept { return causes_; }
  // SQLite's extended result code when the error came from SQLite, otherwise 0.
  int sqlite_code() const noexcept { return sqlite_code_; }

 private:
  std::vector<std::string> causes_;
  int sqlite_code_;
};

// "Error code N: description" for an extended result code.
std::string sqlite_code_line(int extended_code);

}  // namespace vantrel::mcp::db
