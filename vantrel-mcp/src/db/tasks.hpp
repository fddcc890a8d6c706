#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.hpp"
#include "db/json_text.hpp"
#include "db/json_writer.hpp"

namespace vantrel::mcp::db {

// A row of `tasks`.
struct Task {
  std::string id;
  OptionalText project_id{};
  std::string title;
  OptionalText description{};
  bool completed = false;
  std::int64_t position = 0;
  std::string created_at;
  std::string tags;  // the stored JSON array text, kept as text
  OptionalText date{};
  OptionalText goal_id{};

  // completed is written as a boolean, tags as a string holding the stored text.
  static constexpr std::array<std::string_view, 10> member_names{
      "id",       "project_id", "title", "description", "completed",
      "position", "created_at", "tags",  "date",        "goal_id"};
  std::array<FieldValue, 10> values() const;
  std::string to_pretty_json() const;
  static std::string list_to_pretty_json(std::span<const Task> tasks);

  bool operator==(const Task&) const = default;
};

// tags default to "[]" (stored unparsed); date goes through normalize_date.
struct NewTask {
  std::string title;
  OptionalText description{};
  OptionalText project_id{};
  OptionalText goal_id{};
  OptionalText tags{};
  OptionalText date{};
};

// Absent fields keep their stored value; completed and position never change here.
struct TaskChanges {
  OptionalText title{};
  OptionalText description{};
  OptionalText project_id{};
  OptionalText goal_id{};
  OptionalText tags{};
  OptionalText date{};
};

namespace tasks {

// Each given filter must hold: project_id, date (compared in its normalised form),
// completed (stored 1 or 0), goal_id. Ordered by position, then newest first.
std::vector<Task> list(Connection& connection, const OptionalText& project_id,
                       const OptionalText& date, std::optional<bool> completed,
                       const OptionalText& goal_id);

// The same list written straight from its rows as Task::list_to_pretty_json writes it.
std::string list_text(Connection& connection, const OptionalText& project_id,
                      const OptionalText& date, std::optional<bool> completed,
                      const OptionalText& goal_id, JsonTarget target);

std::optional<Task> get(Connection& connection, std::string_view id);

Task create(Connection& connection, const NewTask& fields);

// Throws StoreError("Task not found") when no task has the id.
Task update(Connection& connection, std::string_view id, const TaskChanges& changes);

// Flips completed; throws StoreError("Task not found") when no task has the id.
Task toggle(Connection& connection, std::string_view id);

void remove(Connection& connection, std::string_view id);

}  // namespace tasks
}  // namespace vantrel::mcp::db
