/*
 * Shared machinery for reading typed columns, building filtered list queries and running changes.
 * RowReader checks the storage class of a column before giving out its value and throws
 * MappingError on a mismatch, so SQLite's silent conversions do not reach a record. ListQuery
 * gathers conditions and their values in step, and list_text writes rows to JSON as they arrive,
 * without building records first.
 */
#include "db/rows.hpp"

#include <atomic>
#include <limits>

#include "vantrel/database_file.hpp"
#include "vantrel/utf8.hpp"

namespace vantrel::mcp::db::rows {
namespace {

std::string_view storage_class(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "INTEGER";
    case SQLITE_FLOAT: return "REAL";
    case SQLITE_TEXT: return "TEXT";
    case SQLITE_BLOB: return "BLOB";
    default: return "NULL";
  }
}

}  // namespace

// Does not return. An INTEGER 7 in column 5, due_date, gives "Column 5 (due_date) holds the
// INTEGER 7, which cannot be read as text".
void RowReader::refuse(int column, std::string_view wanted) const {
  std::string held{storage_class(row_.column_type(column))};
  // text_view turns away other storage classes first, so a TEXT column refused as "text" can only
  // have failed the UTF-8 check. The comparison depends on the exact word passed there.
  if (row_.column_type(column) == SQLITE_TEXT && wanted == "text")
    held = "TEXT that is not valid UTF-8";
  if (row_.column_type(column) == SQLITE_INTEGER)
    held = "the INTEGER " + std::to_string(row_.column_int64(column));
  throw MappingError("Column " + std::to_string(column) + " (" + row_.column_name(column) +
                     ") holds " + held + ", which cannot be read as " + std::string{wanted});
}

// The view points into memory owned by SQLite and ends with the next step or reset of the
// statement; use text() for a copy that lasts.
std::string_view RowReader::text_view(int column) const {
  if (row_.column_type(column) != SQLITE_TEXT) refuse(column, "text");
  const auto* bytes = sqlite3_column_text(row_.handle(), column);
  // Asked for after sqlite3_column_text, so the byte count belongs to the text just fetched. It
  // also keeps any zero bytes inside the text.
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row_.handle(), column));
  std::string_view value{bytes == nullptr ? "" : reinterpret_cast<const char*>(bytes),
                         bytes == nullptr ? 0 : size};
  if (!is_valid_utf8(value)) refuse(column, "text");
  return value;
}

std::string RowReader::text(int column) const {
  return std::string{text_view(column)};
}

// Text comes back as a view, so the result must be written out before the statement moves to the
// next row.
FieldValue RowReader::value(int column, ColumnKind kind) const {
  switch (kind) {
    case ColumnKind::text: return text_view(column);
    case ColumnKind::optional_text:
      if (row_.is_null(column)) return nullptr;
      return text_view(column);
    case ColumnKind::flag: return flag(column);
    case ColumnKind::integer: return integer(column);
  }
  return nullptr;
}

OptionalText RowReader::optional_text(int column) const {
  if (row_.is_null(column)) return std::nullopt;
  return text(column);
}

bool RowReader::flag(int column) const {
  if (row_.column_type(column) != SQLITE_INTEGER) refuse(column, "a 32-bit flag");
  std::int64_t value = row_.column_int64(column);
  // The stored integer must fit in 32 bits: 2 reads as true, but 2147483648 is refused.
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    refuse(column, "a 32-bit flag");
  return value != 0;
}

std::int64_t RowReader::integer(int column) const {
  if (row_.column_type(column) != SQLITE_INTEGER) refuse(column, "an integer");
  return row_.column_int64(column);
}

void ListQuery::where(std::string_view condition, Value value) {
  // Stored before numbering, so the new size is the parameter's number, counted from 1: the second
  // call turns "status = ?{}" into "status = ?2".
  values_.push_back(std::move(value));
  std::string numbered{condition};
  auto at = numbered.find("{}");
  if (at != std::string::npos) numbered.replace(at, 2, std::to_string(values_.size()));
  conditions_.push_back(std::move(numbered));
}

// Conditions are joined with AND; with none, the base text is followed directly by the order.
std::string ListQuery::sql(std::string_view order_by) const {
  std::string text = sql_;
  for (std::size_t i = 0; i < conditions_.size(); ++i) {
    text += i == 0 ? " WHERE " : " AND ";
    text += conditions_[i];
  }
  text += order_by;
  return text;
}

std::string list_text(Connection& connection, const ListQuery& query, std::string_view order_by,
                      std::span<const std::string_view> names, std::span<const ColumnKind> kinds,
                      JsonTarget target) {
  // Lists of one day tend to be alike in size: start at the size of the last one, so a long
  // text is allocated once instead of growing through many copies.
  static std::atomic<std::size_t> last_size{0};
  std::string out;
  out.reserve(last_size.load(std::memory_order_relaxed) + 4096);
  JsonWriter writer{out, target};
  writer.begin_array();
  // Views from row.value are copied into out before the next row is read. names and kinds must
  // both follow the order of the selected columns.
  for_each_row(connection, query, order_by, [&](const RowReader& row) {
    writer.element();
    writer.begin_object();
    for (std::size_t i = 0; i < names.size(); ++i)
      writer.member(names[i], row.value(static_cast<int>(i), kinds[i]));
    writer.end_object();
  });
  writer.end_array();
  last_size.store(out.size(), std::memory_order_relaxed);
  return out;
}

// values[0] goes to ?1 and so on, and an absent value is bound as NULL. Returns the number of rows
// the statement changed.
std::int64_t run_change(Connection& connection, std::string_view sql,
                        const std::vector<OptionalText>& values) {
  auto statement = connection.statement(sql);
  for (std::size_t i = 0; i < values.size(); ++i)
    statement->bind(static_cast<int>(i + 1), values[i]);
  statement->step();
  // Read right after the step, before another statement on this connection can replace the count.
  return connection.database().changes();
}

// Returns quietly while the database file is still in place and throws otherwise, so it has to be
// called before a write to prevent it.
void refuse_moved_file(Connection& connection) {
  auto& database = connection.database();
  if (database.has_moved()) throw StoreError(moved_database_write_text(database.file_name()));
}

}  // namespace vantrel::mcp::db::rows
