/*
 * Describes the arguments of the task tools, using the same struct and table pairing as the
 * project records. The tables drive both decoding and the published schema, and tasks.cpp consumes
 * the filled records. Dates and tags travel as text: decoding checks only that they are strings,
 * and the handlers pass records with a date to check_dates.
 */
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/param_fields.hpp"

namespace vantrel::mcp::tools {

// All filters are optional, so an empty object decodes. Omitting the date does not list every day,
// because the handler replaces an unset date with today.
struct ListTasksParams {
  std::optional<std::string> project_id;
  std::optional<std::string> date;
  // Has three states: unset applies no filter, true and false each select one side. The string
  // "true" is refused, since only a JSON boolean or null decodes here.
  std::optional<bool> completed;
  std::optional<std::string> goal_id;
  static constexpr std::string_view record_name = "ListTasksParams";
  static constexpr auto fields() {
    using P = ListTasksParams;
    return std::array{
        optional_text("project_id", &P::project_id, "Filter tasks by project ID"),
        optional_date(
            "date", &P::date,
            "IMPORTANT: Date filter. MUST be exactly YYYY-MM-DD (10 characters, e.g. "
            "\"2025-06-15\"). Do NOT include time or timezone \u2014 just the date. If you "
            "want today's tasks, you MUST provide today's date. If omitted, defaults to "
            "today."),
        optional_bool("completed", &P::completed,
                      "Filter by completion status (true = completed only, false = incomplete "
                      "only)"),
        optional_text("goal_id", &P::goal_id, "Filter tasks by goal ID")};
  }
};

// The id is the only field and is required; any other argument name is ignored.
struct GetTaskParams {
  std::string id;
  static constexpr std::string_view record_name = "GetTaskParams";
  static constexpr auto fields() {
    return std::array{required_text("id", &GetTaskParams::id, "The unique ID of the task")};
  }
};

// Title and date are required. The store itself accepts a task without a date, so the rule that a
// new task needs one comes from this record.
struct CreateTaskParams {
  std::string title;
  std::optional<std::string> description;
  std::optional<std::string> project_id;
  std::optional<std::string> goal_id;
  // A string that holds JSON, not a JSON array. Sending ["urgent"] directly fails with "invalid
  // type: sequence, expected a string"; the caller must send the array as quoted text.
  std::optional<std::string> tags;
  std::string date;
  static constexpr std::string_view record_name = "CreateTaskParams";
  static constexpr auto fields() {
    using P = CreateTaskParams;
    // Missing fields are reported in this order, so an empty object names title. Wrong types are
    // found in name order instead: {"title": 5, "date": 7} fails on date, because "date" sorts
    // before "title".
    return std::array{
        required_text("title", &P::title, "Task title (required)"),
        optional_text("description", &P::description, "Optional description or notes for the task"),
        optional_text("project_id", &P::project_id, "Project ID to associate the task with"),
        optional_text("goal_id", &P::goal_id, "Goal ID to associate the task with"),
        optional_text("tags", &P::tags, "JSON array of tag strings, e.g. [\"urgent\", \"design\"]"),
        required_date(
            "date", &P::date,
            "The scheduled date for this task. MUST be exactly YYYY-MM-DD (10 "
            "characters, e.g. \"2025-06-15\"). Do NOT include time or timezone \u2014 just "
            "the date. If the user does not specify a date, use today's date.")};
  }
};

// Only id is required, and an unset field keeps its stored value. Null decodes as unset, so it
// cannot detach a task from its project or goal. An empty project_id is a given value and fails
// the foreign key.
struct UpdateTaskParams {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> project_id;
  std::optional<std::string> goal_id;
  std::optional<std::string> tags;
  std::optional<std::string> date;
  static constexpr std::string_view record_name = "UpdateTaskParams";
  static constexpr auto fields() {
    using P = UpdateTaskParams;
    return std::array{
        required_text("id", &P::id, "The unique ID of the task to update"),
        optional_text("title", &P::title, "New title"),
        optional_text("description", &P::description, "New description or notes for the task"),
        optional_text("project_id", &P::project_id, "New project ID"),
        optional_text("goal_id", &P::goal_id, "New goal ID"),
        optional_text("tags", &P::tags, "New tags as JSON array string"),
        optional_date(
            "date", &P::date,
            "IMPORTANT: The new scheduled date. MUST be exactly YYYY-MM-DD (10 "
            "characters, e.g. \"2025-06-15\"). Do NOT include time or timezone \u2014 just "
            "the date. Always provide a valid date when rescheduling a task.")};
  }
};

// Carries no target state, because the new state depends on the stored one. Repeating the same
// call flips the task back.
struct ToggleTaskParams {
  std::string id;
  static constexpr std::string_view record_name = "ToggleTaskParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &ToggleTaskParams::id, "The unique ID of the task to toggle")};
  }
};

// Kept apart from the other id-only records so that its schema has its own title and description.
struct DeleteTaskParams {
  std::string id;
  static constexpr std::string_view record_name = "DeleteTaskParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &DeleteTaskParams::id, "The unique ID of the task to delete")};
  }
};

}  // namespace vantrel::mcp::tools
