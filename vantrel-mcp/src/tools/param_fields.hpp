#pragma once

// Parameter records: each record lists its fields once, in declaration order, in a table that
// drives both the decoding of a call's arguments and the input schema shown to the assistant,
// so the two cannot drift apart.
//
// A record is a plain struct with a static `record_name` and a static constexpr `fields()` table
// built with required_text / optional_text / optional_bool (and their date variants).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel::mcp::tools {

template <class Record>
struct Field {
  using RequiredText = std::string Record::*;
  using OptionalText = std::optional<std::string> Record::*;
  using OptionalBool = std::optional<bool> Record::*;

  std::string_view name;
  std::string_view description;
  std::variant<RequiredText, OptionalText, OptionalBool> member;
  bool is_date = false;  // carries the day pattern in the schema; checked by the handler
};

template <class Record>
constexpr Field<Record> required_text(std::string_view name, std::string Record::*member,
                                      std::string_view description) {
  return {name, description, member, false};
}

template <class Record>
constexpr Field<Record> optional_text(std::string_view name,
                                      std::optional<std::string> Record::*member,
                                      std::string_view description) {
  return {name, description, member, false};
}

template <class Record>
constexpr Field<Record> optional_bool(std::string_view name, std::optional<bool> Record::*member,
                                      std::string_view description) {
  return {name, description, member, false};
}

template <class Record>
constexpr Field<Record> required_date(std::string_view name, std::string Record::*member,
                                      std::string_view description) {
  return {name, description, member, true};
}

template <class Record>
constexpr Field<Record> optional_date(std::string_view name,
                                      std::optional<std::string> Record::*member,
                                      std::string_view description) {
  return {name, description, member, true};
}

}  // namespace vantrel::mcp::tools
