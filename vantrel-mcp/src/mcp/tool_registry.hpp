#pragma once

// The tools a server offers: name, description, input schema and handler. The registry is
// built once, refuses duplicate names, and is read-only afterwards, so any number of request
// threads may use it at once.

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mcp/json.hpp"
#include "mcp/outgoing.hpp"

namespace vantrel::mcp {

struct ToolResult {
  std::string text;
  bool is_error = false;
  // True when `text` is already escaped as the inside of a JSON string (a long list written
  // that way by its producer); the answer line then takes it as it stands.
  bool text_escaped = false;
};

// Receives the call's arguments (an empty object when the call has none). A handler returns
// an RpcError only for arguments it cannot accept; every other outcome is a ToolResult.
using ToolHandler = std::function<std::expected<ToolResult, RpcError>(const Json& arguments)>;

struct ToolEntry {
  std::string name;
  std::string description;
  Json input_schema;
  ToolHandler handler;
};

class ToolRegistry {
 public:
  // Throws std::invalid_argument when two entries share a name.
  explicit ToolRegistry(std::vector<ToolEntry> entries);

  // Exact, case-sensitive lookup.
  const ToolEntry* find(std::string_view name) const;
  // The descriptions of all tools sorted by name in byte order: name, description, inputSchema.
  const OrderedJson& listing() const { return listing_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, ToolEntry, std::less<>> entries_;
  OrderedJson listing_;
};

}  // namespace vantrel::mcp
