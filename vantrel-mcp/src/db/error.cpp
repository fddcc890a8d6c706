/*
 * Turns SQLite failures into the store's own exception, keeping the extended code both as a
 * readable cause line and as a number callers can test.
 */
#include "db/error.hpp"

#include <sqlite3.h>

namespace vantrel::mcp::db {

StoreError::StoreError(const std::string& message, std::vector<std::string> causes, int sqlite_code)
    : std::runtime_error(message), causes_(std::move(causes)), sqlite_code_(sqlite_code) {}

StoreError StoreError::from_sqlite(const sqlite::Error& error) {
  return StoreError(error.what(), {sqlite_code_line(error.extended_code())}, error.extended_code());
}

std::string sqlite_code_line(int extended_code) {
  // sqlite3_errstr describes the code alone and needs no open connection.
  return "Error code " + std::to_string(extended_code) + ": " + sqlite3_errstr(extended_code);
}

}  // namespace vantrel::mcp::db
