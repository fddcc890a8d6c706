#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "db/json_text.hpp"
#include "db/json_writer.hpp"

namespace vantrel::mcp::db {

// A row of `projects`.
struct Project {
  std::string id;
  OptionalText client_id{};
  std::string name;
  std::string status;
  std::string type;
  OptionalText due_date{};
  OptionalText description{};
  OptionalText tag{};
  OptionalText tagColor{};
  std::string created_at;
  std::string updated_at;

  static constexpr std::array<std::string_view, 11> member_names{
      "id",          "client_id", "name",     "status",     "type",      "due_date",
      "description", "tag",       "tagColor", "created_at", "updated_at"};
  std::array<FieldValue, 11> values() const;
  std::string to_pretty_json() const;
  static std::string list_to_pretty_json(std::span<const Project> projects);

  bool operator==(const Project&) const = default;
};

// type defaults to "Project", status to "ideation"; due_date goes through normalize_date.
struct NewProject {
  std::string name;
  OptionalText client_id{};
  OptionalText project_type{};
  OptionalText status{};
  OptionalText due_date{};
  OptionalText description{};
  OptionalText tag{};
  OptionalText tag_color{};
};

// Absent fields keep their stored value; client_id never changes.
struct ProjectChanges {
  OptionalText name{};
  OptionalText project_type{};
  OptionalText status{};
  OptionalText due_date{};
  OptionalText description{};
  OptionalText tag{};
  OptionalText tag_color{};
};

namespace projects {

// Each given filter must hold: name LIKE '%search%', status = status,
// client_id = client_id. Newest first. Throws StoreError on any failure.
std::vector<Project> list(Connection& connection, const OptionalText& search,
                          const OptionalText& status, const OptionalText& client_id);

// The same list written straight from its rows as Project::list_to_pretty_json writes it.
std::string list_text(Connection& connection, const OptionalText& search,
                      const OptionalText& status, const OptionalText& client_id, JsonTarget target);

// None also when the row cannot be read; throws only when the lookup cannot be prepared.
std::optional<Project> get(Connection& connection, std::string_view id);

Project create(Connection& connection, const NewProject& fields);

// Throws StoreError("Project not found") when no project has the id; sets updated_at.
Project update(Connection& connection, std::string_view id, const ProjectChanges& changes);

// The project's tasks go with it (cascade) without entries of their own.
void remove(Connection& connection, std::string_view id);

}  // namespace projects
}  // namespace vantrel::mcp::db
