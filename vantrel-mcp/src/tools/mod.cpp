#include "tools/mod.hpp"

namespace vantrel::mcp::tools {

ServerInfo server_info() {
  return ServerInfo{
      "vantrel", "0.1.0",
      "Vantrel is a productivity app for managing clients, projects, tasks, goals, and daily "
      "reviews. Use these tools to read and modify the user's local Vantrel data.\n"
      "\n"
      "CRITICAL DATE RULES (violations will cause errors):\n"
      "1. All date fields MUST be exactly YYYY-MM-DD \u2014 a plain 10-character string like "
      "'2025-06-15'.\n"
      "2. NEVER include 'T', time components, timezone, or 'Z'. Wrong: '2025-06-15T00:00:00Z'. "
      "Right: '2025-06-15'.\n"
      "3. When creating a task, ALWAYS provide a date. If the user does not specify one, use "
      "today's date.\n"
      "4. When listing tasks for today, you MUST pass today's date in the 'date' filter."};
}

std::vector<ToolEntry> all_tools(const std::shared_ptr<SharedConnection>& connection) {
  std::vector<ToolEntry> tools;
  for (auto* group : {&client_tools, &project_tools, &task_tools, &goal_tools, &day_review_tools}) {
    for (ToolEntry& entry : (*group)(connection)) tools.push_back(std::move(entry));
  }
  return tools;
}

}  // namespace vantrel::mcp::tools
