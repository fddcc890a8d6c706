#pragma once

// A thin RAII layer over the SQLite C API. Every failing call throws sqlite::Error,
// which carries SQLite's own message and the extended result code, read right after
// the failing call so nothing can overwrite them.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::sqlite {

class Error : public std::runtime_error {
 public:
  Error(int extended_code, const std::string& message)
      : std::runtime_error(message), extended_code_(extended_code) {}
  // The primary result code (SQLITE_BUSY, SQLITE_CONSTRAINT, ...).
  int code() const noexcept { return extended_code_ & 0xff; }
  int extended_code() const noexcept { return extended_code_; }

 private:
  int extended_code_;
};

class Statement;

class Database {
 public:
  // Opens (and with SQLITE_OPEN_CREATE creates) a database file. Extended result
  // codes are switched on. A handle that SQLite hands back from a failed open is
  // closed as well.
  static Database open(const std::filesystem::path& path,
                       int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one or more statements that return no rows of interest.
  void exec(std::string_view sql);
  Statement prepare(std::string_view sql);
  // Prepares the first statement of a text that may hold several; `rest` receives the
  // text after it. Empty when the text holds only white space and comments.
  std::optional<Statement> prepare_first(std::string_view sql, std::string_view& rest);
  void busy_timeout(int milliseconds);
  std::int64_t changes() const noexcept;
  bool in_transaction() const noexcept;
  // The path of the main database file as SQLite resolved it; empty for a private
  // temporary or in-memory database.
  std::string file_name() const;
  // True when the main database file this connection opened is no longer the file at
  // its path: removed, or replaced by another file (SQLITE_FCNTL_HAS_MOVED). What is
  // written then goes to a file nobody will open again. False for a database without a
  // path and where the file system cannot tell.
  bool has_moved() const;

  sqlite3* handle() const noexcept { return db_.get(); }
  // Throws Error for a result code other than SQLITE_OK / ROW / DONE.
  void check(int rc) const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
  };
  explicit Database(sqlite3* db) : db_(db) {}
  std::unique_ptr<sqlite3, Closer> db_;
};

class Statement {
 public:
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are 1-based, as in SQLite.
  Statement& bind_null(int index);
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, double value);
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, const std::optional<std::string>& text);
  Statement& bind_blob(int index, std::span<const unsigned char> bytes);
  int parameter_count() const noexcept;
  // The name of a parameter ("?1", "$1", ":x") or empty for a bare "?".
  std::string parameter_name(int index) const;

  // Advances; true while a row is available.
  bool step();
  void reset();

  int column_count() const noexcept;
  std::string column_name(int column) const;
  int column_type(int column) const noexcept;  // SQLITE_INTEGER, ..., SQLITE_NULL
  bool is_null(int column) const noexcept { return column_type(column) == SQLITE_NULL; }
  std::int64_t column_int64(int column) const noexcept;
  double column_double(int column) const noexcept;
  std::string column_text(int column) const;
  std::optional<std::string> column_optional_text(int column) const;
  std::vector<unsigned char> column_blob(int column) const;

  sqlite3_stmt* handle() const noexcept { return stmt_.get(); }

 private:
  friend class Database;
  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
  };
  Statement(const Database& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
  const Database* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

enum class BeginMode { Deferred, Immediate, Exclusive };

// Begins in its constructor and rolls back in its destructor unless commit() ran.
class Transaction {
 public:
  Transaction(Database& db, BeginMode mode);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool open_ = true;
};

}  // namespace vantrel::sqlite
