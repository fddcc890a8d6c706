/*
 * Describes the arguments of the project tools as plain structs, each paired with a constexpr
 * table that ties a JSON name to a member pointer. decode_params walks the table to fill a record,
 * and params_schema walks the same table to publish the schema, so a member without a table row is
 * neither filled nor advertised. The member's type decides whether it may be left out: std::string
 * is required, std::optional is not. The handlers in projects.cpp then receive the filled record.
 * Statuses, types and dates are still unchecked text at that point.
 */
#pragma once

#include <array>
#include <optional>
#include <string>

#include "tools/param_fields.hpp"

namespace vantrel::mcp::tools {

// Every field is optional, so an empty argument object decodes and the schema carries no
// "required" list. An explicit null leaves a filter unset, just as omitting it does.
struct ListProjectsParams {
  std::optional<std::string> search;
  std::optional<std::string> status;
  std::optional<std::string> client_id;
  // Published as the schema's "title", so renaming it changes what clients see.
  static constexpr std::string_view record_name = "ListProjectsParams";
  static constexpr auto fields() {
    return std::array{
        optional_text("search", &ListProjectsParams::search,
                      "Optional search string to filter projects by name"),
        optional_text("status", &ListProjectsParams::status,
                      "Filter by status: active, completed, on-hold, or ideation"),
        optional_text("client_id", &ListProjectsParams::client_id, "Filter by client ID")};
  }
};

// With no id the decoder answers "missing field `id`". A null id fails earlier, as a wrong type,
// because only optional fields accept null.
struct GetProjectParams {
  std::string id;
  static constexpr std::string_view record_name = "GetProjectParams";
  static constexpr auto fields() {
    return std::array{required_text("id", &GetProjectParams::id, "The unique ID of the project")};
  }
};

// Three fields are required: name, tag and tag_color. Decoding only proves that they are strings,
// so the create handler still has to refuse a blank tag or tag_color.
struct CreateProjectParams {
  std::string name;
  std::optional<std::string> client_id;
  std::optional<std::string> project_type;
  std::optional<std::string> status;
  // Kept as text. optional_date only adds the day pattern to the schema; the decoder accepts any
  // string here and leaves the format to check_dates in the handler.
  std::optional<std::string> due_date;
  std::optional<std::string> description;
  std::string tag;
  std::string tag_color;
  static constexpr std::string_view record_name = "CreateProjectParams";
  static constexpr auto fields() {
    using P = CreateProjectParams;
    // Row order decides which missing field is reported: with {"name": "Site"} both tag and
    // tag_color are absent, and the error names tag.
    return std::array{
        required_text("name", &P::name, "Project name (required)"),
        optional_text("client_id", &P::client_id, "Client ID to associate with"),
        optional_text("project_type", &P::project_type,
                      "Project type: Project, Retainer, or One-time (defaults to Project)"),
        optional_text("status", &P::status,
                      "Project status: active, completed, on-hold, or ideation (defaults to "
                      "ideation)"),
        optional_date("due_date", &P::due_date,
                      "Due date in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be exactly 10 "
                      "characters."),
        optional_text("description", &P::description, "Project description"),
        required_text("tag", &P::tag,
                      "Tag label (required, e.g. \"Design\", \"Development\", \"Content\")"),
        required_text("tag_color", &P::tag_color,
                      "Tag color as a hex string (required, e.g. \"#3b82f6\")")};
  }
};

// An unset optional means "keep the stored value". Null and omission both decode to unset, so null
// cannot clear a field, while an empty string counts as a new value. There is no client_id row: a
// client_id sent here is ignored without an error.
struct UpdateProjectParams {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> project_type;
  std::optional<std::string> status;
  std::optional<std::string> due_date;
  std::optional<std::string> description;
  std::optional<std::string> tag;
  std::optional<std::string> tag_color;
  static constexpr std::string_view record_name = "UpdateProjectParams";
  static constexpr auto fields() {
    using P = UpdateProjectParams;
    return std::array{
        required_text("id", &P::id, "The unique ID of the project to update"),
        optional_text("name", &P::name, "New name"),
        optional_text("project_type", &P::project_type, "New type: Project, Retainer, or One-time"),
        optional_text("status", &P::status, "New status: active, completed, on-hold, or ideation"),
        optional_date("due_date", &P::due_date,
                      "New due date in YYYY-MM-DD format (e.g. \"2025-06-15\"). Must be exactly 10 "
                      "characters."),
        optional_text("description", &P::description, "New description"),
        optional_text("tag", &P::tag,
                      "New tag label (e.g. \"Design\", \"Development\", \"Content\")"),
        optional_text("tag_color", &P::tag_color,
                      "New tag color as a hex string (e.g. \"#3b82f6\")")};
  }
};

// Same shape as GetProjectParams, but a separate type because the schema title and the id's
// description come from the record.
struct DeleteProjectParams {
  std::string id;
  static constexpr std::string_view record_name = "DeleteProjectParams";
  static constexpr auto fields() {
    return std::array{
        required_text("id", &DeleteProjectParams::id, "The unique ID of the project to delete")};
  }
};

}  // namespace vantrel::mcp::tools
