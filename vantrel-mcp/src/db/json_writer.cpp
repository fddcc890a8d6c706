/*
 * Builds indented JSON by appending to a caller's string, with no document tree in between.
 * Opening a bracket starts a level, an item first writes its own separator and indentation, and
 * closing steps back one level, so begin and end calls must pair up. Both targets share this path:
 * the constructor picks the structural pieces once, and when nested only escapes and the
 * ill-formed UTF-8 fallback go through a second escaping step.
 */
#include "db/json_writer.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>

#include "vantrel/utf8.hpp"

namespace vantrel::mcp::db {
namespace {

constexpr std::string_view blanks = "                ";  // two per level, up to 8 levels

// The escape of one byte that cannot stand as it is in a JSON string.
std::string_view escape_of(unsigned char byte, std::array<char, 6>& scratch) {
  switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      scratch = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0x0F]};
      return {scratch.data(), scratch.size()};
    }
  }
}

bool needs_escape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

}  // namespace

// The buffer is held by reference and must outlive the writer. nested_ has to be declared before
// the pieces, because they are initialised from it.
JsonWriter::JsonWriter(std::string& out, JsonTarget target)
    : out_(out),
      nested_(target == JsonTarget::string_body),
      line_break_(nested_ ? "\\n" : "\n"),
      comma_line_break_(nested_ ? ",\\n" : ",\n"),
      quote_(nested_ ? "\\\"" : "\""),
      name_end_(nested_ ? "\\\": " : "\": ") {}

void JsonWriter::raw(std::string_view text) {
  if (!nested_) {
    out_.append(text);
    return;
  }
  // run marks the start of the bytes not yet copied, so stretches without escapes are appended in
  // one piece.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!needs_escape(byte)) continue;
    out_.append(text.substr(run, i - run));
    std::array<char, 6> scratch{};
    out_.append(escape_of(byte, scratch));
    run = i + 1;
  }
  out_.append(text.substr(run));
}

// empty_ has 8 slots and the first open uses slot 1, so at most 7 levels may be open at once.
void JsonWriter::open(char bracket) {
  out_.push_back(bracket);
  empty_[static_cast<std::size_t>(++depth_)] = true;
}

void JsonWriter::close(char bracket) {
  const bool empty = empty_[static_cast<std::size_t>(depth_)];
  --depth_;
  // An item leaves the line unfinished, so the bracket needs a new line at the outer level's
  // indentation; without items it follows directly, as in "[]".
  if (!empty) {
    out_.append(line_break_);
    out_.append(blanks.substr(0, static_cast<std::size_t>(depth_) * 2));
  }
  out_.push_back(bracket);
}

// Separators come before items, so no trailing comma can arise: at depth 2 the first item gets a
// line break and four blanks, a later one a comma before them.
void JsonWriter::next_item() {
  bool& empty = empty_[static_cast<std::size_t>(depth_)];
  out_.append(empty ? line_break_ : comma_line_break_);
  empty = false;
  out_.append(blanks.substr(0, static_cast<std::size_t>(depth_) * 2));
}

void JsonWriter::member(std::string_view name, const FieldValue& member_value) {
  next_item();
  out_.append(quote_);
  out_.append(name);  // member names are plain ASCII
  out_.append(name_end_);
  value(member_value);
}

void JsonWriter::value(const FieldValue& member_value) {
  if (const auto* text = std::get_if<std::string_view>(&member_value)) {
    string(*text);
  } else if (const auto* flag = std::get_if<bool>(&member_value)) {
    out_.append(*flag ? "true" : "false");
  } else if (const auto* number = std::get_if<std::int64_t>(&member_value)) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    std::array<char, 24> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), *number);
    out_.append(digits.data(), end);
  } else {
    out_.append("null");
  }
}

void JsonWriter::string(std::string_view text) {
  const std::size_t start = out_.size();
  out_.append(quote_);
  unsigned char seen = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    seen |= byte;
    if (!needs_escape(byte)) continue;
    out_.append(text.substr(run, i - run));
    std::array<char, 6> scratch{};
    // When nested, the escape is itself escaped: a line feed becomes \n and then \\n.
    raw(escape_of(byte, scratch));
    run = i + 1;
  }
  out_.append(text.substr(run));
  out_.append(quote_);
  // Pure ASCII is always valid UTF-8, so the check runs only after a byte of 0x80 or above was
  // seen.
  if ((seen & 0x80) != 0 && !is_valid_utf8(text)) {
    // Rare: let the JSON library write the replacement characters, then take its text.
    out_.resize(start);
    // dump brings its own quotation marks, so raw handles the whole text and neither quote_ is
    // kept.
    raw(nlohmann::json(std::string(text))
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

// values must hold at least as many entries as names, since names alone sets the count.
void write_record(JsonWriter& writer, std::span<const std::string_view> names,
                  std::span<const FieldValue> values) {
  writer.begin_object();
  for (std::size_t i = 0; i < names.size(); ++i) writer.member(names[i], values[i]);
  writer.end_object();
}

}  // namespace vantrel::mcp::db
