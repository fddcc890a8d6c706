/*
 * Builds the list of project tools, pairing each name and description with a handler that turns a
 * parameter record into a ToolOutcome. Handlers do their text checks first and enter shared->run
 * only when those pass, so a refused call does not reach the database. Inside run they call
 * db::projects and turn the result into text.
 */
#include "tools/mod.hpp"
#include "tools/project_params.hpp"
#include "tools/text_checks.hpp"

namespace vantrel::mcp::tools {

// Each handler copies the shared_ptr, so the connection object lives as long as any returned
// entry, even after the caller drops its own pointer.
std::vector<ToolEntry> project_tools(const std::shared_ptr<SharedConnection>& shared) {
  std::vector<ToolEntry> tools;
  tools.push_back(tool_entry<ListProjectsParams>(
      "list_projects",
      "List all projects. Optionally filter by name search, status "
      "(active/completed/on-hold/ideation), or client_id.",
      [shared](const ListProjectsParams& p) -> ToolOutcome {
        // Captures p by reference, so this callback must finish before the handler returns. The
        // other handlers rely on the same order.
        return shared->run([&](db::Connection& c) {
          // The list arrives as finished text and is wrapped in EscapedText, unlike the plain
          // strings the other handlers return. The wrapper and JsonTarget::string_body are used as
          // a pair, here and in list_tasks.
          return EscapedText{db::projects::list_text(c, p.search, p.status, p.client_id,
                                                     db::JsonTarget::string_body)};
        });
      }));
  tools.push_back(tool_entry<GetProjectParams>(
      "get_project", "Get a single project by its unique ID.",
      [shared](const GetProjectParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          const auto project = db::projects::get(c, p.id);
          // An unknown id is answered with ordinary text by the same route as a found project, not
          // with a refusal.
          return project ? project->to_pretty_json() : std::string("Project not found");
        });
      }));
  tools.push_back(tool_entry<CreateProjectParams>(
      "create_project",
      "Create a new project. Name, tag, and tag_color are required. Type defaults to 'Project', "
      "status defaults to 'ideation'.",
      [shared](const CreateProjectParams& p) -> ToolOutcome {
        // The decoder guarantees that tag is present but lets "" or "  " through; this check stops
        // those. It comes before the tag_color check, so when both are blank only tag is reported.
        if (is_blank(p.tag)) {
          return refusal(
              "Error: 'tag' is required when creating a project (e.g. \"Design\", "
              "\"Development\", \"Content\").");
        }
        if (is_blank(p.tag_color)) {
          return refusal(
              "Error: 'tag_color' is required when creating a project (e.g. \"#3b82f6\").");
        }
        // Runs before the database is touched; the first refusal becomes the whole answer.
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          // Unset optionals are passed on unset, and the store then fills in "Project" and
          // "ideation". An empty status is a given value, so it gets no default and fails the
          // table's CHECK constraint.
          return db::projects::create(c, {.name = p.name,
                                          .client_id = p.client_id,
                                          .project_type = p.project_type,
                                          .status = p.status,
                                          .due_date = p.due_date,
                                          .description = p.description,
                                          .tag = p.tag,
                                          .tag_color = p.tag_color})
              .to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<UpdateProjectParams>(
      "update_project", "Update an existing project. Only provided fields are changed.",
      [shared](const UpdateProjectParams& p) -> ToolOutcome {
        if (auto refused = check_dates(p)) return *refused;
        return shared->run([&](db::Connection& c) {
          // Unset fields keep their stored values. An unknown id makes update throw "Project not
          // found", so the JSON is built only for a row that exists.
          return db::projects::update(c, p.id,
                                      {.name = p.name,
                                       .project_type = p.project_type,
                                       .status = p.status,
                                       .due_date = p.due_date,
                                       .description = p.description,
                                       .tag = p.tag,
                                       .tag_color = p.tag_color})
              .to_pretty_json();
        });
      }));
  tools.push_back(tool_entry<DeleteProjectParams>(
      "delete_project", "Delete a project by ID. Associated tasks will also be deleted (cascade).",
      [shared](const DeleteProjectParams& p) -> ToolOutcome {
        return shared->run([&](db::Connection& c) {
          // The reply is built from the id in the call, not from a deleted row. Tasks that belong
          // to the project go with it.
          db::projects::remove(c, p.id);
          return deleted_text("Project", p.id);
        });
      }));
  return tools;
}

}  // namespace vantrel::mcp::tools
