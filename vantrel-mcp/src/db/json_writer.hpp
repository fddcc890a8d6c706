#pragma once

// Writes record texts in the pretty layout straight into a text buffer, either as the text
// itself or already escaped as the inside of a JSON string, so a tool's answer line takes a
// long list without a second escaping pass.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel::mcp::db {

// One member value of a record: null, text, boolean or integer.
using FieldValue = std::variant<std::nullptr_t, std::string_view, bool, std::int64_t>;

// Where the written text goes.
enum class JsonTarget {
  text,         // the pretty text itself
  string_body,  // the pretty text escaped as the inside of a JSON string (no quotes)
};

// The pretty layout of record and list texts: two blanks per level, one member or element
// per line, "[]" for an empty array, no line break at the end. Strings escape '"', '\\',
// \b \t \n \f \r and other characters below U+0020 as \u00xx (lower-case hex); everything
// else, "/" and non-ASCII included, is written as it stands; ill-formed UTF-8 (which only a
// hand-edited file can hold) is written with U+FFFD in its place.
class JsonWriter {
 public:
  JsonWriter(std::string& out, JsonTarget target);

  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  // An array element starts here (call before each element's value or object).
  void element() { next_item(); }
  void member(std::string_view name, const FieldValue& value);

 private:
  void open(char bracket);
  void close(char bracket);
  void next_item();
  void value(const FieldValue& value);
  void string(std::string_view text);
  // Structural text (brackets, blanks, line breaks, quotation marks), escaped when nested.
  void raw(std::string_view text);

  std::string& out_;
  bool nested_;
  // The structural pieces as this target writes them.
  std::string_view line_break_;
  std::string_view comma_line_break_;
  std::string_view quote_;
  std::string_view name_end_;
  int depth_ = 0;
  std::array<bool, 8> empty_{};  // per open level: nothing written inside it yet
};

// A record's members in order: names from `names`, values from `values`.
void write_record(JsonWriter& writer, std::span<const std::string_view> names,
                  std::span<const FieldValue> values);

// An optional text as a member value.
inline FieldValue field(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return std::string_view{*text};
}
inline FieldValue field(const std::string& text) {
  return std::string_view{text};
}

// A record or a list of records (anything with names and values()) as pretty text.
template <class Record>
std::string record_text(const Record& record) {
  std::string out;
  JsonWriter writer{out, JsonTarget::text};
  write_record(writer, Record::member_names, record.values());
  return out;
}

template <class Record>
std::string records_text(std::span<const Record> records) {
  std::string out;
  JsonWriter writer{out, JsonTarget::text};
  writer.begin_array();
  for (const Record& record : records) {
    writer.element();
    write_record(writer, Record::member_names, record.values());
  }
  writer.end_array();
  return out;
}

}  // namespace vantrel::mcp::db
