#pragma once

// Answers one request after the initialization handshake, by method.

#include <expected>
#include <memory>

#include "mcp/message.hpp"
#include "mcp/outgoing.hpp"
#include "mcp/server_info.hpp"
#include "mcp/tool_registry.hpp"

namespace vantrel::mcp {

using Answer = std::expected<OrderedJson, RpcError>;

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
