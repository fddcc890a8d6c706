/*
 * Wraps SQLite connections, prepared statements and transactions in owning objects and turns
 * failing result codes into exceptions. Database::check() is the common gate: statements call it
 * through the pointer they keep to the Database that prepared them, so that object must stay at
 * its address while they are in use. A statement is bound, stepped until step() returns false,
 * then reset before it is bound again. Column values belong to the current row and are copied out,
 * so they outlive the next step.
 */
#include "vantrel/sqlite.hpp"

namespace vantrel::sqlite {
namespace {

[[noreturn]] void throw_from(sqlite3* db, int rc) {
  if (db != nullptr) {
    // Read both before anything else touches the connection.
    int extended = sqlite3_extended_errcode(db);
    // SQLite owns the message buffer and may overwrite it on the next call, hence the copy.
    std::string message = sqlite3_errmsg(db);
    throw Error(extended != 0 ? extended : rc, message);
  }
  throw Error(rc, sqlite3_errstr(rc));
}

}  // namespace

Database Database::open(const std::filesystem::path& path, int flags) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Database db{raw};  // owns the handle even when the open failed
  if (raw == nullptr) throw Error(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  sqlite3_extended_result_codes(raw, 1);
  if (rc != SQLITE_OK) throw_from(raw, rc);
  return db;
}

void Database::check(int rc) const {
  if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  throw_from(db_.get(), rc);
}

void Database::exec(std::string_view sql) {
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  std::string text{sql};
  check(sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr));
}

Statement Database::prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement stmt{*this, raw};
  check(rc);
  // Blank or comment-only text compiles without error but yields no statement.
  if (raw == nullptr) throw Error(SQLITE_MISUSE, "not an SQL statement");
  return stmt;
}

std::optional<Statement> Database::prepare_first(std::string_view sql, std::string_view& rest) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  Statement stmt{*this, raw};
  check(rc);
  // The tail points into the caller's text, so `rest` is a view of the same buffer. For "SELECT 1;
  // SELECT 2" the tail is at offset 9 and `rest` becomes " SELECT 2". It is set even when nothing
  // was compiled, but stays unchanged when check() throws.
  rest = tail != nullptr ? sql.substr(static_cast<std::size_t>(tail - sql.data()))
                         : std::string_view{};
  if (raw == nullptr) return std::nullopt;
  return stmt;
}

void Database::busy_timeout(int milliseconds) {
  check(sqlite3_busy_timeout(db_.get(), milliseconds));
}

std::int64_t Database::changes() const noexcept {
  return sqlite3_changes64(db_.get());
}

bool Database::in_transaction() const noexcept {
  // Autocommit is off from BEGIN until COMMIT or ROLLBACK, including a rollback SQLite does by
  // itself.
  return sqlite3_get_autocommit(db_.get()) == 0;
}

std::string Database::file_name() const {
  const char* name = sqlite3_db_filename(db_.get(), "main");
  return name != nullptr ? std::string{name} : std::string{};
}

bool Database::has_moved() const {
  // A temporary database's file is unlinked from the start: it has no path to lose.
  if (file_name().empty()) return false;
  int moved = 0;
  const int rc = sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
  if (rc == SQLITE_NOTFOUND) return false;
  if (rc != SQLITE_OK) throw Error(rc, sqlite3_errstr(rc));
  return moved != 0;
}

Statement& Statement::bind_null(int index) {
  db_->check(sqlite3_bind_null(stmt_.get(), index));
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  db_->check(sqlite3_bind_int64(stmt_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, double value) {
  db_->check(sqlite3_bind_double(stmt_.get(), index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before step().
  db_->check(sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
  // No value becomes SQL NULL, while an empty string stays empty text.
  if (!text) return bind_null(index);
  return bind(index, std::string_view{*text});
}

Statement& Statement::bind_blob(int index, std::span<const unsigned char> bytes) {
  db_->check(sqlite3_bind_blob64(stmt_.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

int Statement::parameter_count() const noexcept {
  return sqlite3_bind_parameter_count(stmt_.get());
}

std::string Statement::parameter_name(int index) const {
  const char* name = sqlite3_bind_parameter_name(stmt_.get(), index);
  return name != nullptr ? std::string{name} : std::string{};
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Codes such as SQLITE_BUSY end up here and are thrown.
  db_->check(rc);
  return false;
}

void Statement::reset() {
  // sqlite3_reset repeats the error of the last step, which step() has already thrown, so its
  // result is not checked. It keeps bound values, so they are cleared separately; a parameter not
  // bound again reads as NULL.
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

int Statement::column_count() const noexcept {
  return sqlite3_column_count(stmt_.get());
}

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(stmt_.get(), column);
  return name != nullptr ? std::string{name} : std::string{};
}

int Statement::column_type(int column) const noexcept {
  return sqlite3_column_type(stmt_.get(), column);
}

std::int64_t Statement::column_int64(int column) const noexcept {
  return sqlite3_column_int64(stmt_.get(), column);
}

double Statement::column_double(int column) const noexcept {
  return sqlite3_column_double(stmt_.get(), column);
}

std::string Statement::column_text(int column) const {
  const auto* text = sqlite3_column_text(stmt_.get(), column);
  // The size is asked for after the text, because fetching the text may convert the value and
  // change its length. Using it also keeps text with embedded zero bytes whole.
  int size = sqlite3_column_bytes(stmt_.get(), column);
  if (text == nullptr) return {};
  return std::string{reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)};
}

std::optional<std::string> Statement::column_optional_text(int column) const {
  // column_text() returns an empty string for NULL as well; this test keeps the two apart.
  if (is_null(column)) return std::nullopt;
  return column_text(column);
}

std::vector<unsigned char> Statement::column_blob(int column) const {
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_.get(), column));
  int size = sqlite3_column_bytes(stmt_.get(), column);
  // SQLite gives a null pointer for a zero-length blob too, so NULL and an empty blob both come
  // back empty.
  if (data == nullptr) return {};
  return {data, data + size};
}

namespace {
const char* begin_text(BeginMode mode) {
  switch (mode) {
    case BeginMode::Deferred: return "BEGIN DEFERRED";
    case BeginMode::Immediate: return "BEGIN IMMEDIATE";
    case BeginMode::Exclusive: return "BEGIN EXCLUSIVE";
  }
  return "BEGIN";
}
}  // namespace

Transaction::Transaction(Database& db, BeginMode mode) : db_(db) {
  // If BEGIN throws, for example inside a transaction already running, the destructor does not run
  // and the outer transaction is left alone.
  db_.exec(begin_text(mode));
}

Transaction::~Transaction() {
  // Some errors make SQLite roll back by itself, so the connection is asked first. The raw call
  // ignores failure, since exec() could throw out of the destructor.
  if (open_ && db_.in_transaction())
    sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
  open_ = false;
}

}  // namespace vantrel::sqlite
