/*
 * Reads and changes rows of the projects table and turns them into records or pretty JSON. Lists
 * build their filters once in list_query, then either map rows to Project values or write them
 * straight to text. Create and update run inside one write transaction: change the row, append the
 * outbox entry, then read the row again for the result. The column order of the SELECT texts is
 * shared by map_project, column_kinds and Project::member_names, so a change to one must be made
 * in all.
 */
#include "db/projects.hpp"

#include "db/date_text.hpp"
#include "db/outbox.hpp"
#include "db/rows.hpp"

namespace vantrel::mcp::db {
namespace {

// Ends without a WHERE or ORDER BY, since ListQuery::sql appends both.
constexpr std::string_view select_projects =
    "SELECT id, client_id, name, status, type, due_date, description, tag, tagColor, "
    "created_at, updated_at FROM projects";
constexpr std::string_view select_project_by_id =
    "SELECT id, client_id, name, status, type, due_date, description, tag, tagColor, "
    "created_at, updated_at FROM projects WHERE id = ?1";

// Fills Project by position: the numbers are SELECT columns and the order is that of the struct's
// fields. A NULL in a column read with text() is refused, while optional_text() turns it into an
// absent value.
Project map_project(const rows::RowReader& row) {
  return Project{row.text(0),          row.optional_text(1), row.text(2),
                 row.text(3),          row.text(4),          row.optional_text(5),
                 row.optional_text(6), row.optional_text(7), row.optional_text(8),
                 row.text(9),          row.text(10)};
}

// An absent date stays absent and is stored as NULL; only a given one is converted.
OptionalText normalized(const OptionalText& date) {
  if (!date) return std::nullopt;
  return normalize_date(*date);
}

// The kinds of the selected columns, in the order of Project::member_names.
constexpr std::array<rows::ColumnKind, 11> column_kinds{
    rows::ColumnKind::text,          rows::ColumnKind::optional_text,
    rows::ColumnKind::text,          rows::ColumnKind::text,
    rows::ColumnKind::text,          rows::ColumnKind::optional_text,
    rows::ColumnKind::optional_text, rows::ColumnKind::optional_text,
    rows::ColumnKind::optional_text, rows::ColumnKind::text,
    rows::ColumnKind::text};

// The leading blank is needed, because this is appended directly to the last condition or the
// table name.
constexpr std::string_view list_order = " ORDER BY created_at DESC";

rows::ListQuery list_query(const OptionalText& search, const OptionalText& status,
                           const OptionalText& client_id) {
  rows::ListQuery query{select_projects};
  // The value is bound rather than put into the SQL, and where() fills in its number. With search
  // "web" and a client_id but no status, the conditions are name LIKE ?1, bound to "%web%", and
  // client_id = ?2.
  if (search) query.where("name LIKE ?{}", "%" + *search + "%");
  if (status) query.where("status = ?{}", *status);
  if (client_id) query.where("client_id = ?{}", *client_id);
  return query;
}

}  // namespace

// The texts are views into this record, so it must outlive the returned array and stay unchanged
// while that is in use. The order must match member_names, as write_record pairs the two by index.
std::array<FieldValue, 11> Project::values() const {
  return {field(id),       field(client_id),  field(name),        field(status),
          field(type),     field(due_date),   field(description), field(tag),
          field(tagColor), field(created_at), field(updated_at)};
}

std::string Project::to_pretty_json() const {
  return record_text(*this);
}

std::string Project::list_to_pretty_json(std::span<const Project> projects) {
  return records_text(projects);
}

namespace projects {

std::vector<Project> list(Connection& connection, const OptionalText& search,
                          const OptionalText& status, const OptionalText& client_id) {
  return rows::query_list<Project>(connection, list_query(search, status, client_id), list_order,
                                   map_project);
}

// The filters, order and names are the same as for list, so both give the same rows; here no
// Project is built for each of them.
std::string list_text(Connection& connection, const OptionalText& search,
                      const OptionalText& status, const OptionalText& client_id,
                      JsonTarget target) {
  return rows::list_text(connection, list_query(search, status, client_id), list_order,
                         Project::member_names, column_kinds, target);
}

std::optional<Project> get(Connection& connection, std::string_view id) {
  return rows::query_one<Project>(connection, select_project_by_id, {std::string{id}}, map_project);
}

Project create(Connection& connection, const NewProject& fields) {
  return rows::in_write_transaction(connection, [&] {
    const std::string id = new_uuid_v4();
    // The values are bound by position, ?1 to ?9, so the braces must follow the column list.
    // created_at and updated_at are not among them; the database fills them in.
    rows::run_change(connection,
                     "INSERT INTO projects (id, name, client_id, type, status, due_date, "
                     "description, tag, tagColor) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                     {id, fields.name, fields.client_id, fields.project_type.value_or("Project"),
                      fields.status.value_or("ideation"), normalized(fields.due_date),
                      fields.description, fields.tag, fields.tag_color});
    // Comes after the INSERT, because the payload is read from the stored row.
    write_outbox(connection, Table::projects, id, OutboxOp::create);
    // Reading back picks up the columns the INSERT did not set. Throwing inside the transaction
    // keeps a create without a readable row from being reported as done.
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Project not found after insert");
    return *stored;
  });
}

Project update(Connection& connection, std::string_view id, const ProjectChanges& changes) {
  return rows::in_write_transaction(connection, [&] {
    // The stored row supplies the values for absent fields. Reading it within the write
    // transaction keeps another program from changing it between this read and the UPDATE.
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Project not found");
    auto changed = rows::run_change(
        connection,
        "UPDATE projects SET name = ?1, type = ?2, status = ?3, due_date = ?4, "
        "description = ?5, tag = ?6, tagColor = ?7, updated_at = datetime('now') WHERE id = ?8",
        {changes.name.value_or(stored->name), changes.project_type.value_or(stored->type),
         changes.status.value_or(stored->status),
         changes.due_date ? normalized(changes.due_date) : stored->due_date,
         rows::merged(changes.description, stored->description),
         rows::merged(changes.tag, stored->tag), rows::merged(changes.tag_color, stored->tagColor),
         std::string{id}});
    // Runs after the UPDATE so the payload holds the new values, and only when a row was touched.
    if (changed > 0) write_outbox(connection, Table::projects, id, OutboxOp::update);
    auto after = get(connection, id);
    if (!after) throw StoreError("Project not found after update");
    return *after;
  });
}

void remove(Connection& connection, std::string_view id) {
  rows::in_write_transaction(connection, [&] {
    // A delete entry carries no payload, so it can be written before the row goes; both steps
    // share one transaction.
    write_outbox(connection, Table::projects, id, OutboxOp::remove);
    rows::run_change(connection, "DELETE FROM projects WHERE id = ?1", {std::string{id}});
  });
}

}  // namespace projects
}  // namespace vantrel::mcp::db
