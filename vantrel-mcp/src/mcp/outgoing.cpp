/*
 * Produces answer lines in two ways. Ordinary answers are built as OrderedJson and dumped by
 * to_line(), while a tool's text is spliced straight into the line by tool_result_line(). Both end
 * in one line feed, and since line feeds inside strings are escaped, a message never spans two
 * lines.
 */
#include "mcp/outgoing.hpp"

#include "vantrel/utf8.hpp"

namespace vantrel::mcp {

void append_json_string(std::string& out, std::string_view text) {
  // Ill-formed UTF-8 is rare (only a hand-edited file can hold it): let the library replace it.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) {
      out += OrderedJson(std::string(text))
                 .dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
      // The dump brings its own quotation marks, and nothing was appended to out before this
      // point, so the string is already complete.
      return;
    }
    i += length;
  }
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  // Start of the stretch not yet copied. For a"b the quote at index 1 copies a, writes the escape
  // and sets run to 2; the append after the loop adds b.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        static constexpr char hex[] = "0123456789abcdef";
        out += "\\u00";
        out.push_back(hex[byte >> 4]);
        out.push_back(hex[byte & 0x0F]);
      }
    }
  }
  out.append(text.substr(run));
  out.push_back('"');
}

std::string tool_result_line(const RequestId& id, std::string_view text, bool is_error,
                             bool text_escaped) {
  std::string line = R"({"jsonrpc":"2.0","id":)";
  line += id_to_json(id).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  line += R"(,"result":{"content":[{"type":"text","text":)";
  if (text_escaped) {
    // The 32 spare bytes cover two quotation marks, a closing part of at most 20 bytes and the
    // line feed, so the large text is not moved by a later growth.
    line.reserve(line.size() + text.size() + 32);
    line.push_back('"');
    line.append(text);
    line.push_back('"');
  } else {
    append_json_string(line, text);
  }
  line += is_error ? R"(}],"isError":true}})" : R"(}],"isError":false}})";
  line.push_back('\n');
  return line;
}

OrderedJson result_answer(const RequestId& id, OrderedJson result) {
  OrderedJson answer;
  answer["jsonrpc"] = "2.0";
  answer["id"] = id_to_json(id);
  answer["result"] = std::move(result);
  return answer;
}

OrderedJson error_answer(const RequestId& id, const RpcError& error) {
  OrderedJson body;
  body["code"] = error.code;
  body["message"] = error.message;
  OrderedJson answer;
  answer["jsonrpc"] = "2.0";
  answer["id"] = id_to_json(id);
  answer["error"] = std::move(body);
  return answer;
}

std::string to_line(const OrderedJson& message) {
  std::string line = message.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  line.push_back('\n');
  return line;
}

}  // namespace vantrel::mcp
