#include "tools/goal_params.hpp"
#include "tools/mod.hpp"

namespace vantrel::mcp::tools {

std::vector<ToolEntry> goal_tools(const std::shared_ptr<SharedConnection>& shared) {
  std::vector<ToolEntry> tools;
  tools.push_back(tool_entry<ListGoalsParams>(
      "list_goals", "List all goals. Optionally filter by title search or completion status.",
      [shared](const ListGoalsParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          return EscapedText{
              db::goals::list_text(c, p.search, p.completed, db::JsonTarget::string_body)};
        });
      }));
  tools.push_back(tool_entry<GetGoalParams>("get_goal", "Get a single goal by its unique ID.",
                                            [shared](const GetGoalParams& p) -> ToolOutcome {
                                              return shared->run([&](db::Connection& c) {
                                                const auto goal = db::goals::get(c, p.id);
                                                return goal ? goal->to_pretty_json()
                                                            : std::string("Goal not found");
                                              });
                                            }));
  tools.push_back(tool_entry<CreateGoalParams>(
      "create_goal",
      "Create a new goal. Title is required. Optionally add description, tag, tag_color, and "
      "deadline.",
      [shared](const CreateGoalParams& p) -> ToolOutcome {
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          return db::goals::create(c, {.title = p.title,
                                       .description = p.description,
                                       .tag = p.tag,
                                       .tag_color = p.tag_color,
                                       .deadline = p.deadline})
              .to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<UpdateGoalParams>(
      "update_goal", "Update an existing goal. Only provided fields are changed.",
      [shared](const UpdateGoalParams& p) -> ToolOutcome {
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          return db::goals::update(c, p.id,
                                   {.title = p.title,
                                    .description = p.description,
                                    .tag = p.tag,
                                    .tag_color = p.tag_color,
                                    .deadline = p.deadline})
              .to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<ToggleGoalParams>(
      "toggle_goal_completed", "Toggle a goal's completion status (complete <-> incomplete).",
      [shared](const ToggleGoalParams& p) -> ToolOutcome {
        return shared->run(
            [&](db::Connection& c) { return db::goals::toggle(c, p.id).to_pretty_json(); });
      }));
  tools.push_back(tool_entry<DeleteGoalParams>(
      "delete_goal", "Delete a goal by ID. Associated tasks will also be deleted (cascade).",
      [shared](const DeleteGoalParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          db::goals::remove(c, p.id);
          return deleted_text("Goal", p.id);
        });
      }));
  return tools;
}

}  // namespace vantrel::mcp::tools
