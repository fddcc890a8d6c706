/*
 * Converts values in both directions between JSON and SQLite. For parameters, bind_values turns
 * each parameter's name into a 1-based position in the value array and bind_one picks the SQLite
 * type for the value found there. For results, row_to_json reads the row the statement currently
 * stands on. Nothing is kept between calls: the caller binds, steps the statement, then converts
 * row by row.
 */
#include "plugins/sql/values.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "vantrel/utf8.hpp"

namespace vantrel::host::sql {
namespace {

// The value number a numbered parameter's digits name, when they are all digits.
std::optional<std::size_t> parse_number(std::string_view digits) {
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first non-digit, so "12a" leaves `end` short of the tail and is
  // refused, as is a number too large for size_t.
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) return {};
  return n;
}

void bind_one(sqlite::Statement& statement, int index, const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::ordered_json::value_t::null: statement.bind_null(index); break;
    case nlohmann::ordered_json::value_t::string:
      statement.bind(index, std::string_view{value.get_ref<const std::string&>()});
      break;
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
      // Integers go through double as well: 5 is bound as 5.0.
      statement.bind(index, value.get<double>());
      break;
    default:  // booleans, arrays, objects, binary
      statement.bind(index, std::string_view{value.dump()});
      break;
  }
}

}  // namespace

std::expected<void, std::string> bind_values(sqlite::Statement& statement,
                                             const nlohmann::ordered_json& values) {
  const std::size_t given = values.is_array() ? values.size() : 0;
  std::size_t bare = 0;
  const int count = statement.parameter_count();
  for (int index = 1; index <= count; ++index) {
    const std::string name = statement.parameter_name(index);
    std::size_t number = 0;
    if (name.empty() || name == "?") {
      number = ++bare;
    } else if (name.front() == '?') {
      number = parse_number(std::string_view{name}.substr(1)).value_or(0);
    } else if (name.front() == '$') {
      auto parsed = parse_number(std::string_view{name}.substr(1));
      if (!parsed) {
        return std::unexpected("parameters with non-integer names are not currently supported: " +
                               name.substr(1));
      }
      number = *parsed;
    } else {
      return std::unexpected("unsupported SQL parameter format: " + name);
    }
    // Value numbers start at 1, so 0 names none. With two values, "$1, $3, $2" binds the first
    // parameter and stops at "$3", leaving "$2" unbound too.
    if (number == 0 || number > given) break;
    bind_one(statement, index, values[number - 1]);
  }
  return {};
}

nlohmann::ordered_json row_to_json(const sqlite::Statement& statement) {
  nlohmann::ordered_json row = nlohmann::ordered_json::object();
  const int columns = statement.column_count();
  for (int column = 0; column < columns; ++column) {
    // Starts as JSON null and stays so for SQL NULL, a non-finite real, or text that is not valid
    // UTF-8, which the JSON library would refuse to serialize.
    nlohmann::ordered_json value;
    switch (statement.column_type(column)) {
      case SQLITE_INTEGER: value = statement.column_int64(column); break;
      case SQLITE_FLOAT: {
        const double real = statement.column_double(column);
        if (std::isfinite(real)) value = real;
        break;
      }
      case SQLITE_TEXT: {
        std::string text = statement.column_text(column);
        if (is_valid_utf8(text)) value = std::move(text);
        break;
      }
      case SQLITE_BLOB: {
        value = nlohmann::ordered_json::array();
        // Bytes become numbers: 00 FF gives [0,255].
        for (unsigned char byte : statement.column_blob(column)) value.push_back(byte);
        break;
      }
      default: break;
    }
    row[statement.column_name(column)] = std::move(value);
  }
  return row;
}

}  // namespace vantrel::host::sql
