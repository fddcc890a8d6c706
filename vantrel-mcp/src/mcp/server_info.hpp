#pragma once

// What the server says about itself in its initialize result.

#include <string>
#include <string_view>

#include "mcp/json.hpp"

namespace vantrel::mcp {

inline constexpr std::string_view latest_protocol_version = "2025-11-25";

struct ServerInfo {
  std::string name;
  std::string version;
  std::string instructions;
};

// The version to answer: the client's requested text when it sorts lower byte by byte (a
// proper prefix counting as lower), otherwise the server's own.
std::string negotiate_protocol_version(std::string_view requested);

// The initialize result: protocolVersion, capabilities (tools only), serverInfo, instructions.
OrderedJson initialize_result(const ServerInfo& info, std::string_view protocol_version);

// Whether a request's params decode as initialize parameters: protocolVersion (a text),
// capabilities (an object) and clientInfo (an object with a name and a version).
bool is_initialize_params(const Json& params);

}  // namespace vantrel::mcp
