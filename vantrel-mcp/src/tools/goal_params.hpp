#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/param_fields.hpp"

namespace vantrel::mcp::tools {

struct ListGoalsParams {
  std::optional<std::string> search;
  std::optional<bool> completed;
  static constexpr std::string_view record_name = "ListGoalsParams";
  static constexpr auto fields() {
    return std::array{
        optional_text("search", &ListGoalsParams::search,
                      "Optional search string to filter goals by title"),
        optional_bool("completed", &ListGoalsParams::completed, "Filter by completion status")};
  }
};

struct GetGoalParams {
  std::string id;
  static constexpr std::string_view record_name = "GetGoalParams";
  static constexpr auto fields() {
    return std::array{required_text("id", &GetGoalParams::id, "The unique ID of the goal")};
  }
};

struct CreateGoalParams {
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> tag;
  std::optional<std::string> tag_color;
  std::optional<std::string> deadline;
  static constexpr std::string_view record_name = "CreateGoalParams";
  static constexpr auto fields() {
    using P = CreateGoalParams;
    return std::array{
        required_text("title", &P::title, "Goal title (required)"),
        optional_text("description", &P::description, "Goal description"),
        optional_text("tag", &P::tag, "Tag label for the goal"),
        optional_text("tag_color", &P::tag_color, "Tag color (hex or named color)"),
        optional_date("deadline", &P::deadline,
                      "Deadline in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be exactly 10 "
                      "characters.")};
  }
};

struct UpdateGoalParams {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> tag;
  std::optional<std::string> tag_color;
  std::optional<std::string> deadline;
  static constexpr std::string_view record_name = "UpdateGoalParams";
  static constexpr auto fields() {
    using P = UpdateGoalParams;
    return std::array{
        required_text("id", &P::id, "The unique ID of the goal to update"),
        optional_text("title", &P::title, "New title"),
        optional_text("description", &P::description, "New description"),
        optional_text("tag", &P::tag, "New tag label"),
        optional_text("tag_color", &P::tag_color, "New tag color"),
        optional_date("deadline", &P::deadline,
                      "New deadline in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be exactly 10 "
                      "characters.")};
  }
};

struct ToggleGoalParams {
  std::string id;
  static constexpr std::string_view record_name = "ToggleGoalParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &ToggleGoalParams::id, "The unique ID of the goal to toggle")};
  }
};

struct DeleteGoalParams {
  std::string id;
  static constexpr std::string_view record_name = "DeleteGoalParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &DeleteGoalParams::id, "The unique ID of the goal to delete")};
  }
};

}  // namespace vantrel::mcp::tools
