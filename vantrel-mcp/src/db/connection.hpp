#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vantrel/sqlite.hpp"

namespace vantrel::mcp::db {

// The store's single connection to the shared database file. It is opened without
// SQLite's own mutex: the caller must never use it from two threads at once (the tool
// server keeps it behind one lock for the whole of each tool call).
//
// Statements are prepared once per connection and kept: statement() hands one out for the
// duration of a lease, which resets it (ending its read) and clears its bindings when it ends.
class Connection {
 public:
  class Lease;

  explicit Connection(sqlite::Database database);
  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite::Database& database() noexcept;

  // The kept statement for `sql`, prepared on first use. Throws sqlite::Error when it
  // cannot be prepared, std::logic_error when it is already leased.
  Lease statement(std::string_view sql);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class Connection::Lease {
 public:
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  ~Lease();
  sqlite::Statement& operator*() const noexcept { return *statement_; }
  sqlite::Statement* operator->() const noexcept { return statement_; }

 private:
  friend class Connection;
  Lease(sqlite::Statement& statement, bool& in_use) : statement_(&statement), in_use_(&in_use) {}
  sqlite::Statement* statement_;
  bool* in_use_;
};

// Which file to open. A given path is returned as it stands (no test, no conversion;
// the empty text included). Otherwise the default file in the per-user data folder,
// which must already exist: nothing is created. Throws StoreError with
// "Could not determine app data directory" or
// "Database not found at PATH. Is Vantrel installed and has been opened at least once?".
std::string resolve_db_path(const std::optional<std::string>& given);

// Opens the file read-write (created when missing; "file:" names are SQLite URIs; no
// SQLite mutex), with extended result codes and a 5000 ms busy timeout, then switches the
// file to WAL and foreign keys on. Throws StoreError: "Failed to open database at PATH"
// caused by SQLite's error when the open fails; SQLite's own error when the settings fail.
Connection open_connection(const std::string& path);

}  // namespace vantrel::mcp::db
