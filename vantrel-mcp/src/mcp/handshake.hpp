#pragma once

// The initialization handshake: pings are answered until the initialize request arrives; its
// answer carries the negotiated protocol version. Anything else before it is a failure.

#include <expected>
#include <string>

#include "mcp/dispatch.hpp"
#include "mcp/fd_io.hpp"

namespace vantrel::mcp {

// Success once the initialize answer is written; otherwise the failure text:
// "connection closed: initialize request", "expect initialized request, but received: ...",
// or "Send message error ..., when sending ...".
std::expected<void, std::string> run_handshake(const Dispatcher& dispatcher, FdLines& input,
                                               FdWriter& output);

}  // namespace vantrel::mcp
