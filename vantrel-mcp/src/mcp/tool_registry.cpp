#include "mcp/tool_registry.hpp"

#include <stdexcept>

namespace vantrel::mcp {

ToolRegistry::ToolRegistry(std::vector<ToolEntry> entries) {
  for (ToolEntry& entry : entries) {
    std::string name = entry.name;
    if (!entries_.emplace(name, std::move(entry)).second) {
      throw std::invalid_argument("duplicate tool name: " + name);
    }
  }
  listing_ = OrderedJson::array();
  // std::map orders std::string keys as memcmp does: byte by byte, a prefix first.
  for (const auto& [name, entry] : entries_) {
    OrderedJson description;
    description["name"] = entry.name;
    description["description"] = entry.description;
    description["inputSchema"] = entry.input_schema;
    listing_.push_back(std::move(description));
  }
}

const ToolEntry* ToolRegistry::find(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace vantrel::mcp
