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

// A row of `goals`.
struct Goal {
  std::string id;
  std::string created_at;
  OptionalText deadline{};
  OptionalText title{};
  OptionalText description{};
  OptionalText tag{};
  OptionalText tagColor{};
  bool isCompleted = false;

  static constexpr std::array<std::string_view, 8> member_names{
      "id", "created_at", "deadline", "title", "description", "tag", "tagColor", "isCompleted"};
  std::array<FieldValue, 8> values() const;
  std::string to_pretty_json() const;
  static std::string list_to_pretty_json(std::span<const Goal> goals);

  bool operator==(const Goal&) const = default;
};

// The deadline is stored exactly as given, never normalised.
struct NewGoal {
  std::string title;
  OptionalText description{};
  OptionalText tag{};
  OptionalText tag_color{};
  OptionalText deadline{};
};

struct GoalChanges {
  OptionalText title{};
  OptionalText description{};
  OptionalText tag{};
  OptionalText tag_color{};
  OptionalText deadline{};
};

namespace goals {

// Each given filter must hold: title LIKE '%search%' (a goal without title never
// matches), isCompleted stored as 1 or 0. Newest first.
std::vector<Goal> list(Connection& connection, const OptionalText& search,
                       std::optional<bool> completed);

// The same list written straight from its rows as Goal::list_to_pretty_json writes it.
std::string list_text(Connection& connection, const OptionalText& search,
                      std::optional<bool> completed, JsonTarget target);

std::optional<Goal> get(Connection& connection, std::string_view id);

Goal create(Connection& connection, const NewGoal& fields);

// Throws StoreError("Goal not found") when no goal has the id.
Goal update(Connection& connection, std::string_view id, const GoalChanges& changes);

// Flips isCompleted; throws StoreError("Goal not found") when no goal has the id.
Goal toggle(Connection& connection, std::string_view id);

// The goal's tasks go with it (cascade) without entries of their own.
void remove(Connection& connection, std::string_view id);

}  // namespace goals
}  // namespace vantrel::mcp::db
