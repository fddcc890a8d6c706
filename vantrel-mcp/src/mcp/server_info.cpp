/*
 * Checks the shape of a client's initialize params, picks the protocol version to answer and
 * builds the result from ServerInfo.
 */
#include "mcp/server_info.hpp"

namespace vantrel::mcp {

std::string negotiate_protocol_version(std::string_view requested) {
  // Only the text order counts: "1" sorts lower and is echoed, "3" gets the server's own version,
  // and an equal text gives the same either way.
  return std::string(requested < latest_protocol_version ? requested : latest_protocol_version);
}

OrderedJson initialize_result(const ServerInfo& info, std::string_view protocol_version) {
  OrderedJson capabilities;
  // An explicit empty object, because a default-constructed value would be written as null.
  capabilities["tools"] = OrderedJson::object();
  OrderedJson server;
  server["name"] = info.name;
  server["version"] = info.version;
  OrderedJson result;
  result["protocolVersion"] = protocol_version;
  result["capabilities"] = std::move(capabilities);
  result["serverInfo"] = std::move(server);
  result["instructions"] = info.instructions;
  return result;
}

bool is_initialize_params(const Json& params) {
  if (!params.is_object()) return false;
  const auto version = params.find("protocolVersion");
  const auto capabilities = params.find("capabilities");
  const auto client = params.find("clientInfo");
  // Each member is compared with end() before it is dereferenced, so the order within these
  // conditions matters. Additional members are ignored.
  if (version == params.end() || !version->is_string()) return false;
  if (capabilities == params.end() || !capabilities->is_object()) return false;
  if (client == params.end() || !client->is_object()) return false;
  const auto name = client->find("name");
  const auto client_version = client->find("version");
  return name != client->end() && name->is_string() && client_version != client->end() &&
         client_version->is_string();
}

}  // namespace vantrel::mcp
