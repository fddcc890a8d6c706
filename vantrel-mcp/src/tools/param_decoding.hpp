#pragma once

// Decoding a call's arguments into a parameter record, and the record's input schema.
//
// Members are visited in ascending byte order of their names; names that are no field are
// ignored unexamined; the first value of the wrong type fails; then the first required field
// without a member, in declaration order, fails. A null optional value is "not given".

#include <expected>
#include <string>
#include <vector>

#include "mcp/json.hpp"
#include "mcp/outgoing.hpp"
#include "tools/param_fields.hpp"

namespace vantrel::mcp::tools {

// How a value of the wrong type is named in the decoder's text: "null", "boolean `true`",
// "integer `42`", "floating point `4.5`", "string \"x\"", "sequence", "map".
std::string describe_value(const Json& value);

// "invalid type: <value>, expected <expected>"
std::string invalid_type_text(const Json& value, std::string_view expected);
// "missing field `<name>`"
std::string missing_field_text(std::string_view name);

// The call error for arguments that do not decode: -32602, "failed to deserialize
// parameters: " and the decoder's text.
RpcError decoding_error(const std::string& text);

template <class Record>
std::expected<Record, RpcError> decode_params(const Json& arguments) {
  constexpr auto fields = Record::fields();
  Record record{};
  std::vector<bool> present(fields.size(), false);
  // Json keeps object members sorted by name, byte by byte.
  for (const auto& [name, value] : arguments.items()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Field<Record>& field = fields[i];
      if (field.name != name) continue;
      if (const auto* text = std::get_if<typename Field<Record>::RequiredText>(&field.member)) {
        if (!value.is_string())
          return std::unexpected(decoding_error(invalid_type_text(value, "a string")));
        record.*(*text) = value.template get<std::string>();
      } else if (const auto* maybe_text =
                     std::get_if<typename Field<Record>::OptionalText>(&field.member)) {
        if (value.is_string()) {
          record.*(*maybe_text) = value.template get<std::string>();
        } else if (!value.is_null()) {
          return std::unexpected(decoding_error(invalid_type_text(value, "a string")));
        }
      } else {
        const auto flag = std::get<typename Field<Record>::OptionalBool>(field.member);
        if (value.is_boolean()) {
          record.*flag = value.template get<bool>();
        } else if (!value.is_null()) {
          return std::unexpected(decoding_error(invalid_type_text(value, "a boolean")));
        }
      }
      present[i] = true;
      break;
    }
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const bool required =
        std::holds_alternative<typename Field<Record>::RequiredText>(fields[i].member);
    if (required && !present[i]) {
      return std::unexpected(decoding_error(missing_field_text(fields[i].name)));
    }
  }
  return record;
}

// The day pattern a date field carries in its schema.
inline constexpr std::string_view date_pattern = R"(^\d{4}-\d{2}-\d{2}$)";

// The input schema: "$schema" (draft 2020-12), "properties" (per field: description, pattern
// for a date, type), "required" (declaration order; absent when none), "title", "type".
template <class Record>
Json params_schema() {
  constexpr auto fields = Record::fields();
  Json properties = Json::object();
  Json required = Json::array();
  for (const Field<Record>& field : fields) {
    Json property;
    property["description"] = field.description;
    if (field.is_date) property["pattern"] = date_pattern;
    if (std::holds_alternative<typename Field<Record>::RequiredText>(field.member)) {
      property["type"] = "string";
      required.push_back(field.name);
    } else if (std::holds_alternative<typename Field<Record>::OptionalText>(field.member)) {
      property["type"] = Json::array({"string", "null"});
    } else {
      property["type"] = Json::array({"boolean", "null"});
    }
    properties[std::string(field.name)] = std::move(property);
  }
  Json schema;
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["properties"] = std::move(properties);
  if (!required.empty()) schema["required"] = std::move(required);
  schema["title"] = Record::record_name;
  schema["type"] = "object";
  return schema;
}

}  // namespace vantrel::mcp::tools
