#pragma once

// The tool server's 25 tools over the record store, and what it says about itself.

#include <memory>
#include <vector>

#include "mcp/server_info.hpp"
#include "mcp/tool_registry.hpp"
#include "tools/frame.hpp"

namespace vantrel::mcp::tools {

// Name "vantrel", version "0.1.0" and the instructions for the assistant.
ServerInfo server_info();

// The 25 tools in registration order: clients, projects, tasks, goals, day reviews.
std::vector<ToolEntry> all_tools(const std::shared_ptr<SharedConnection>& connection);

std::vector<ToolEntry> client_tools(const std::shared_ptr<SharedConnection>& connection);
std::vector<ToolEntry> project_tools(const std::shared_ptr<SharedConnection>& connection);
std::vector<ToolEntry> task_tools(const std::shared_ptr<SharedConnection>& connection);
std::vector<ToolEntry> goal_tools(const std::shared_ptr<SharedConnection>& connection);
std::vector<ToolEntry> day_review_tools(const std::shared_ptr<SharedConnection>& connection);

}  // namespace vantrel::mcp::tools
