/*
 * Builds the list of task tools, each a name, a description and a handler over a parameter record.
 * Handlers that take a date check it before shared->run, so a bad date is refused without touching
 * the database. Inside run they call db::tasks and return its result as text.
 */
#include "tools/mod.hpp"
#include "tools/task_params.hpp"

namespace vantrel::mcp::tools {

// The entries share ownership of the connection through the pointer copied into each handler, so
// they can outlive the caller's copy.
std::vector<ToolEntry> task_tools(const std::shared_ptr<SharedConnection>& shared) {
  std::vector<ToolEntry> tools;
  tools.push_back(tool_entry<ListTasksParams>(
      "list_tasks",
      "List tasks. Filter by project_id, date, completion status, or goal_id. IMPORTANT: The "
      "'date' field MUST be exactly YYYY-MM-DD (e.g. '2025-06-15'). Never include time or "
      "timezone. If date is omitted, defaults to today.",
      [shared](const ListTasksParams& given) -> ToolOutcome {
        // The record arrives const, so a copy is needed to fill in the default date.
        ListTasksParams p = given;
        // Must come before the check and the query: the default then passes the same date check as
        // a given value, and the list is always limited to one day. A null date also ends up here,
        // since it decodes as unset.
        if (!p.date) p.date = today();
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          // Already rendered as text, hence the EscapedText wrapper instead of the plain string
          // the other handlers return.
          return EscapedText{db::tasks::list_text(c, p.project_id, p.date, p.completed, p.goal_id,
                                                  db::JsonTarget::string_body)};
        });
      }));
  tools.push_back(tool_entry<GetTaskParams>("get_task", "Get a single task by its unique ID.",
                                            [shared](const GetTaskParams& p) -> ToolOutcome {
                                              return shared->run([&](db::Connection& c) {
                                                const auto task = db::tasks::get(c, p.id);
                                                // A missing task is a normal answer here, whereas
                                                // update and toggle throw "Task not found" for an
                                                // unknown id.
                                                return task ? task->to_pretty_json()
                                                            : std::string("Task not found");
                                              });
                                            }));
  tools.push_back(tool_entry<CreateTaskParams>(
      "create_task",
      "Create a new task. Title is required. IMPORTANT: Always provide a 'date' in YYYY-MM-DD "
      "format (e.g. '2025-06-15'). If the user does not specify a date, use today's date. Never "
      "omit the date. Never include time or timezone \u2014 just the 10-character date string.",
      [shared](const CreateTaskParams& p) -> ToolOutcome {
        // There is no fallback to today as in list_tasks: the record requires a date, so a call
        // without one fails during decoding.
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          // Tags are stored as given, without being parsed. A project_id or goal_id that matches
          // no row fails the foreign key, and nothing is written.
          return db::tasks::create(c, {.title = p.title,
                                       .description = p.description,
                                       .project_id = p.project_id,
                                       .goal_id = p.goal_id,
                                       .tags = p.tags,
                                       .date = p.date})
              .to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<UpdateTaskParams>(
      "update_task",
      "Update an existing task. Only provided fields are changed. IMPORTANT: If providing a new "
      "'date', it MUST be exactly YYYY-MM-DD (e.g. '2025-06-15'). Never include time or timezone.",
      [shared](const UpdateTaskParams& p) -> ToolOutcome {
        // An update without a date is valid and leaves the stored date text as it is.
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          // Only set fields overwrite the row; the returned JSON shows the merged task, including
          // fields the call did not mention.
          return db::tasks::update(c, p.id,
                                   {.title = p.title,
                                    .description = p.description,
                                    .project_id = p.project_id,
                                    .goal_id = p.goal_id,
                                    .tags = p.tags,
                                    .date = p.date})
              .to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<ToggleTaskParams>(
      "toggle_task_completed", "Toggle a task's completion status (complete <-> incomplete).",
      [shared](const ToggleTaskParams& p) -> ToolOutcome {
        // The answer is the row after the flip, so the caller learns the new state from it. A
        // client that retries after a lost reply would undo its first call.
        return shared->run(
            [&](db::Connection& c) { return db::tasks::toggle(c, p.id).to_pretty_json(); });
      }));
  tools.push_back(tool_entry<DeleteTaskParams>("delete_task", "Delete a task by ID.",
                                               [shared](const DeleteTaskParams& p) -> ToolOutcome {
                                                 return shared->run([&](db::Connection& c) {
                                                   // Removing an unknown id raises no error and still
                                                   // records a delete in the outbox, so the
                                                   // confirmation does not prove that the task existed.
                                                   db::tasks::remove(c, p.id);
                                                   return deleted_text("Task", p.id);
                                                 });
                                               }));
  return tools;
}

}  // namespace vantrel::mcp::tools
