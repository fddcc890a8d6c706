#include "db/connection.hpp"

#include <sys/stat.h>

#include <stdexcept>
#include <unordered_map>

#include "db/error.hpp"
#include "vantrel/data_folder.hpp"
#include "vantrel/private_files.hpp"
#include "vantrel/utf8.hpp"

namespace vantrel::mcp::db {
namespace {

// Exactly these three statements, in this order, as one batch.
constexpr std::string_view connection_settings =
    "PRAGMA journal_mode = WAL;\n"
    "         PRAGMA busy_timeout = 5000;\n"
    "         PRAGMA foreign_keys = ON;";

constexpr int busy_timeout_ms = 5000;

}  // namespace

struct Connection::State {
  struct Kept {
    sqlite::Statement statement;
    bool in_use = false;
  };
  struct SqlHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const noexcept {
      return std::hash<std::string_view>{}(sql);
    }
  };
  sqlite::Database database;
  // Declared after the database, so the statements are finalized before it closes.
  std::unordered_map<std::string, Kept, SqlHash, std::equal_to<>> statements;
};

Connection::Connection(sqlite::Database database)
    : state_(std::make_unique<State>(State{std::move(database), {}})) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

sqlite::Database& Connection::database() noexcept {
  return state_->database;
}

Connection::Lease Connection::statement(std::string_view sql) {
  auto found = state_->statements.find(sql);
  if (found == state_->statements.end()) {
    found = state_->statements.emplace(std::string{sql}, State::Kept{state_->database.prepare(sql)})
                .first;
  }
  State::Kept& kept = found->second;
  if (kept.in_use) throw std::logic_error("statement already in use: " + std::string{sql});
  kept.in_use = true;
  return Lease{kept.statement, kept.in_use};
}

Connection::Lease::~Lease() {
  statement_->reset();
  *in_use_ = false;
}

std::string resolve_db_path(const std::optional<std::string>& given) {
  if (given) return *given;
  auto path = default_database_path();
  if (!path) throw StoreError("Could not determine app data directory");
  std::string text = path->string();
  struct stat info {};
  if (::stat(text.c_str(), &info) != 0) {
    throw StoreError("Database not found at " + text +
                     ". Is Vantrel installed and has been opened at least once?");
  }
  return text;
}

Connection open_connection(const std::string& path) {
  const std::string failed = "Failed to open database at " + path;
  if (path.find('\0') != std::string::npos) {
    throw StoreError(failed, {"the path holds a NUL character"});
  }
  if (!is_valid_utf8(path)) throw StoreError(failed, {"the path is not valid UTF-8"});

  std::optional<sqlite::Database> database;
  try {
    // A file created here is the user's alone (0600), and SQLite gives its WAL and
    // shared-memory files the same rights. Start-up opens the file before any other
    // thread could create files, so narrowing the process umask meanwhile is safe.
    const OwnerOnlyUmask owner_only;
    database.emplace(sqlite::Database::open(
        path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX));
  } catch (const sqlite::Error& e) {
    throw StoreError(failed, {e.what(), sqlite_code_line(e.extended_code())}, e.extended_code());
  }
  try {
    database->busy_timeout(busy_timeout_ms);
    database->exec(connection_settings);
  } catch (const sqlite::Error& e) {
    throw StoreError::from_sqlite(e);  // the connection closes with `database`
  }
  return Connection{std::move(*database)};
}

}  // namespace vantrel::mcp::db
