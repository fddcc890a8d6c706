#include "db/rows.hpp"

#include <limits>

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

void RowReader::refuse(int column, std::string_view wanted) const {
  std::string held{storage_class(row_.column_type(column))};
  if (row_.column_type(column) == SQLITE_TEXT && wanted == "text")
    held = "TEXT that is not valid UTF-8";
  if (row_.column_type(column) == SQLITE_INTEGER)
    held = "the INTEGER " + std::to_string(row_.column_int64(column));
  throw MappingError("Column " + std::to_string(column) + " (" + row_.column_name(column) +
                     ") holds " + held + ", which cannot be read as " + std::string{wanted});
}

std::string RowReader::text(int column) const {
  if (row_.column_type(column) != SQLITE_TEXT) refuse(column, "text");
  std::string value = row_.column_text(column);
  if (!is_valid_utf8(value)) refuse(column, "text");
  return value;
}

OptionalText RowReader::optional_text(int column) const {
  if (row_.is_null(column)) return std::nullopt;
  return text(column);
}

bool RowReader::flag(int column) const {
  if (row_.column_type(column) != SQLITE_INTEGER) refuse(column, "a 32-bit flag");
  std::int64_t value = row_.column_int64(column);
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
  values_.push_back(std::move(value));
  std::string numbered{condition};
  auto at = numbered.find("{}");
  if (at != std::string::npos) numbered.replace(at, 2, std::to_string(values_.size()));
  conditions_.push_back(std::move(numbered));
}

std::string ListQuery::sql(std::string_view order_by) const {
  std::string text = sql_;
  for (std::size_t i = 0; i < conditions_.size(); ++i) {
    text += i == 0 ? " WHERE " : " AND ";
    text += conditions_[i];
  }
  text += order_by;
  return text;
}

std::int64_t run_change(Connection& connection, std::string_view sql,
                        const std::vector<OptionalText>& values) {
  auto statement = connection.database().prepare(sql);
  for (std::size_t i = 0; i < values.size(); ++i)
    statement.bind(static_cast<int>(i + 1), values[i]);
  statement.step();
  return connection.database().changes();
}

}  // namespace vantrel::mcp::db::rows
