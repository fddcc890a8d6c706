#pragma once

// Shared by the five record files: reading a result row into record fields, running a
// single read or a list, building a filtered list statement, and running a change with
// its outbox entry in one write transaction.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "db/connection.hpp"
#include "db/error.hpp"
#include "db/json_text.hpp"
#include "db/json_writer.hpp"

namespace vantrel::mcp::db::rows {

// A column whose value does not fit the record field it feeds.
class MappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a record field takes from its column.
enum class ColumnKind { text, optional_text, flag, integer };

// Reads the columns of the current row by position; each read throws MappingError when
// the stored value does not fit.
class RowReader {
 public:
  explicit RowReader(const sqlite::Statement& row) : row_(row) {}

  // TEXT holding valid UTF-8.
  std::string text(int column) const;
  // The same, as a view that lasts while the row is current.
  std::string_view text_view(int column) const;
  // The column read as `kind` asks, as a record member value (views last as text_view's).
  FieldValue value(int column, ColumnKind kind) const;
  // NULL as absent, otherwise as text().
  OptionalText optional_text(int column) const;
  // INTEGER within the signed 32-bit range; true when not 0.
  bool flag(int column) const;
  // INTEGER.
  std::int64_t integer(int column) const;

 private:
  // `wanted` names the field kind: "text", "a 32-bit flag", "an integer".
  [[noreturn]] void refuse(int column, std::string_view wanted) const;
  const sqlite::Statement& row_;
};

// One read with bound text parameters. Only a failure to prepare is an error; a failure
// to bind or step, or a row that does not map, reads as none.
template <class Record, class Map>
std::optional<Record> query_one(Connection& connection, std::string_view sql,
                                const std::vector<std::string>& texts, Map map) {
  auto statement = [&] {
    try {
      return connection.statement(sql);
    } catch (const sqlite::Error& e) {
      throw StoreError::from_sqlite(e);
    }
  }();
  try {
    for (std::size_t i = 0; i < texts.size(); ++i)
      statement->bind(static_cast<int>(i + 1), std::string_view{texts[i]});
    if (!statement->step()) return std::nullopt;
    return map(RowReader{*statement});
  } catch (const sqlite::Error&) {
    return std::nullopt;
  } catch (const MappingError&) {
    return std::nullopt;
  }
}

// A SELECT with its conditions numbered ?1, ?2, ... in the order they were added.
class ListQuery {
 public:
  using Value = std::variant<std::string, std::int64_t>;

  explicit ListQuery(std::string_view base_select) : sql_(base_select) {}

  // `condition` holds "{}" where the parameter's number goes.
  void where(std::string_view condition, Value value);
  std::string sql(std::string_view order_by) const;
  const std::vector<Value>& values() const noexcept { return values_; }

 private:
  std::string sql_;
  std::vector<std::string> conditions_;
  std::vector<Value> values_;
};

// Runs the list and hands each row to `on_row`; any failure, a row that does not map
// included, is the error.
template <class OnRow>
void for_each_row(Connection& connection, const ListQuery& query, std::string_view order_by,
                  OnRow on_row) {
  try {
    auto lease = connection.statement(query.sql(order_by));
    sqlite::Statement& statement = *lease;
    int index = 1;
    for (const auto& value : query.values()) {
      if (const auto* text = std::get_if<std::string>(&value))
        statement.bind(index, std::string_view{*text});
      else
        statement.bind(index, std::get<std::int64_t>(value));
      ++index;
    }
    while (statement.step()) on_row(RowReader{statement});
  } catch (const sqlite::Error& e) {
    throw StoreError::from_sqlite(e);
  } catch (const MappingError& e) {
    throw StoreError(e.what());
  }
}

// Runs the list; any failure, a row that does not map included, is the error.
template <class Record, class Map>
std::vector<Record> query_list(Connection& connection, const ListQuery& query,
                               std::string_view order_by, Map map) {
  std::vector<Record> records;
  for_each_row(connection, query, order_by,
               [&](const RowReader& row) { records.push_back(map(row)); });
  return records;
}

// The list written straight from its rows as a pretty array of records: members named by
// `names`, read from the columns in the same order as `kinds` says. Errors as query_list.
std::string list_text(Connection& connection, const ListQuery& query, std::string_view order_by,
                      std::span<const std::string_view> names, std::span<const ColumnKind> kinds,
                      JsonTarget target);

// Throws StoreError when the database file was removed or replaced at its path since the
// connection opened it: a change committed now would go to a file nobody opens again.
void refuse_moved_file(Connection& connection);

// Runs `body` inside BEGIN IMMEDIATE and commits when it returns; when it throws, the
// transaction rolls back and nothing of the change stays. Just before the commit the
// file is checked to be still the one at its path (refuse_moved_file). SQLite failures
// become StoreError.
template <class Body>
auto in_write_transaction(Connection& connection, Body body) -> decltype(body()) {
  try {
    connection.statement("BEGIN IMMEDIATE")->step();
    try {
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        refuse_moved_file(connection);
        connection.statement("COMMIT")->step();
      } else {
        auto result = body();
        refuse_moved_file(connection);
        connection.statement("COMMIT")->step();
        return result;
      }
    } catch (...) {
      // Nothing of the change stays; a failing rollback must not hide the first failure.
      try {
        if (connection.database().in_transaction()) connection.statement("ROLLBACK")->step();
      } catch (...) {
      }
      throw;
    }
  } catch (const sqlite::Error& e) {
    throw StoreError::from_sqlite(e);
  }
}

// Runs one changing statement with its parameters bound in order (texts, or NULL for
// absent ones); returns the number of rows it changed.
std::int64_t run_change(Connection& connection, std::string_view sql,
                        const std::vector<OptionalText>& values);

// The given value when present, otherwise the stored one.
inline const OptionalText& merged(const OptionalText& given, const OptionalText& stored) {
  return given ? given : stored;
}

}  // namespace vantrel::mcp::db::rows
