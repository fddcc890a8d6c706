#pragma once

// Answers one request after the initialization handshake, by method.

#include <expected>
#include <memory>
#include <variant>

#include "mcp/message.hpp"
#include "mcp/outgoing.hpp"
#include "mcp/server_info.hpp"
#include "mcp/tool_registry.hpp"

namespace vantrel::mcp {

// A result is a JSON value, or for a tool call the tool's result, which is written straight
// into the answer line (its text can be large).
using Reply = std::variant<OrderedJson, ToolResult>;
using Answer = std::expected<Reply, RpcError>;

class Dispatcher {
 public:
  Dispatcher(ServerInfo info, std::shared_ptr<const ToolRegistry> tools);

  const ServerInfo& info() const { return info_; }

  // The result or error for one request. Methods the server does not define, and defined
  // methods whose params have the wrong shape, get -32601 with the method name as message. A
  // handler that throws gets -32603 for this request only.
  Answer handle(const Request& request) const;

 private:
  Answer call_tool(const Json& params) const;

  ServerInfo info_;
  std::shared_ptr<const ToolRegistry> tools_;
};

}  // namespace vantrel::mcp
