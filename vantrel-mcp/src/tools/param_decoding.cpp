#include "tools/param_decoding.hpp"

#include <charconv>
#include <cstdio>

namespace vantrel::mcp::tools {

namespace {

// Shortest round-trip digits; plain notation for decimal exponents -5 to 15 (with at least one
// digit after the point), otherwise mantissa and signed exponent ("1e+16", "2.5e-7").
std::string format_float(double value) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string scientific(buffer, ec == std::errc() ? end : buffer);
  const auto e = scientific.find('e');
  std::string mantissa = scientific.substr(0, e);
  const int exponent = std::stoi(scientific.substr(e + 1));
  std::string sign;
  if (!mantissa.empty() && mantissa.front() == '-') {
    sign = "-";
    mantissa.erase(0, 1);
  }
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  if (exponent < -5 || exponent > 15) {
    std::string text = sign + digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + "e" + (exponent < 0 ? "-" : "+") +
           std::to_string(exponent < 0 ? -exponent : exponent);
  }
  std::string integral, fraction;
  if (exponent < 0) {
    integral.assign(1, '0');
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const auto point = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= point) {
      integral = digits + std::string(point - digits.size(), '0');
    } else {
      integral = digits.substr(0, point);
      fraction = digits.substr(point);
    }
  }
  if (fraction.empty()) fraction.assign(1, '0');
  return sign + integral + "." + fraction;
}

// The string between quotation marks, with quotes, backslashes and control characters escaped.
std::string debug_string(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (byte) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case '\0': out += "\\0"; continue;
      default: break;
    }
    char escape[16];
    if (byte < 0x20 || byte == 0x7f) {
      std::snprintf(escape, sizeof escape, "\\u{%x}", byte);
      out += escape;
      continue;
    }
    // C1 control characters (U+0080 to U+009F, encoded C2 80 to C2 9F) are escaped too.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        std::snprintf(escape, sizeof escape, "\\u{%x}", next);
        out += escape;
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<char>(byte));
  }
  return out + "\"";
}

}  // namespace

std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + format_float(value.get<double>()) + "`";
    case Json::value_t::string: return "string " + debug_string(value.get<std::string>());
    case Json::value_t::array: return "sequence";
    default: return "map";
  }
}

std::string invalid_type_text(const Json& value, std::string_view expected) {
  return "invalid type: " + describe_value(value) + ", expected " + std::string(expected);
}

std::string missing_field_text(std::string_view name) {
  return "missing field `" + std::string(name) + "`";
}

RpcError decoding_error(const std::string& text) {
  return RpcError{error_code::invalid_params, "failed to deserialize parameters: " + text};
}

}  // namespace vantrel::mcp::tools
