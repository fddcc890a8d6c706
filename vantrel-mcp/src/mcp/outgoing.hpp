#pragma once

// The answers the server writes: compact JSON on one line, members in the order written.

#include <string>
#include <string_view>

#include "mcp/json.hpp"
#include "mcp/message.hpp"

namespace vantrel::mcp {

// A JSON-RPC error object. None of the server's errors carries data.
struct RpcError {
  int code;
  std::string message;
};

namespace error_code {
inline constexpr int method_not_found = -32601;
inline constexpr int invalid_params = -32602;
inline constexpr int internal_error = -32603;
}  // namespace error_code

OrderedJson result_answer(const RequestId& id, OrderedJson result);
OrderedJson error_answer(const RequestId& id, const RpcError& error);

// The message as one line: compact UTF-8 JSON followed by a line feed. Only the quotation mark,
// the reverse solidus and control characters are escaped; bytes that are not UTF-8 (which can
// come from a database text) are replaced rather than failing the whole answer.
std::string to_line(const OrderedJson& message);

// Appends `text` as a JSON string, escaped exactly as to_line escapes it. Large tool texts
// are written this way instead of through a JSON value, which would copy them again.
void append_json_string(std::string& out, std::string_view text);

// The result answer of a tool call as one line:
// {"jsonrpc":"2.0","id":..,"result":{"content":[{"type":"text","text":..}],"isError":..}}
// With `text_escaped`, the text is already escaped as the inside of a JSON string.
std::string tool_result_line(const RequestId& id, std::string_view text, bool is_error,
                             bool text_escaped = false);

}  // namespace vantrel::mcp
