#pragma once

// The two JSON value types of the serving layer: incoming values keep their object members
// sorted by name (so members can be visited in byte order of their names); outgoing messages
// keep the order in which their members were written.

#include <nlohmann/json.hpp>

namespace vantrel::mcp {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

}  // namespace vantrel::mcp
