/*
 * Stores and reads task rows: reads map columns by position into a Task, and each change runs in
 * one write transaction together with its outbox entry. list and list_text build the same filtered
 * query, so they select the same rows in the same order. create, update and toggle read the row
 * back through get before the commit, so callers receive what the database stored, and a throw
 * anywhere in between rolls back both the row and its outbox entry.
 */
#include "db/tasks.hpp"

#include "db/date_text.hpp"
#include "db/outbox.hpp"
#include "db/rows.hpp"

namespace vantrel::mcp::db {
namespace {

// The column order is a contract: map_task reads by index, and list_text pairs the columns with
// Task::member_names and column_kinds. A column added or moved here must move in all of these and
// in select_task_by_id.
constexpr std::string_view select_tasks =
    "SELECT id, project_id, title, description, completed, position, created_at, tags, date, "
    "goal_id FROM tasks";
constexpr std::string_view select_task_by_id =
    "SELECT id, project_id, title, description, completed, position, created_at, tags, date, "
    "goal_id FROM tasks WHERE id = ?1";

Task map_task(const rows::RowReader& row) {
  return Task{row.text(0),          row.optional_text(1), row.text(2), row.optional_text(3),
              row.flag(4),          row.integer(5),       row.text(6), row.text(7),
              row.optional_text(8), row.optional_text(9)};
}

// The kinds of the selected columns, in the order of Task::member_names.
constexpr std::array<rows::ColumnKind, 10> column_kinds{
    rows::ColumnKind::text,          rows::ColumnKind::optional_text,
    rows::ColumnKind::text,          rows::ColumnKind::optional_text,
    rows::ColumnKind::flag,          rows::ColumnKind::integer,
    rows::ColumnKind::text,          rows::ColumnKind::text,
    rows::ColumnKind::optional_text, rows::ColumnKind::optional_text};

constexpr std::string_view list_order = " ORDER BY position ASC, created_at DESC";

// Parameters are numbered by the filters actually given: with only date and goal_id, the
// conditions become date = ?1 and goal_id = ?2.
rows::ListQuery list_query(const OptionalText& project_id, const OptionalText& date,
                           std::optional<bool> completed, const OptionalText& goal_id) {
  rows::ListQuery query{select_tasks};
  if (project_id) query.where("project_id = ?{}", *project_id);
  if (date) query.where("date = ?{}", normalize_date(*date));
  // Tests presence, not the value: a given false still filters, for rows storing 0.
  if (completed) query.where("completed = ?{}", std::int64_t{*completed ? 1 : 0});
  if (goal_id) query.where("goal_id = ?{}", *goal_id);
  return query;
}

OptionalText normalized(const OptionalText& date) {
  if (!date) return std::nullopt;
  return normalize_date(*date);
}

}  // namespace

std::array<FieldValue, 10> Task::values() const {
  return {field(id), field(project_id), field(title), field(description), completed,
          position,  field(created_at), field(tags),  field(date),        field(goal_id)};
}

std::string Task::to_pretty_json() const {
  return record_text(*this);
}

std::string Task::list_to_pretty_json(std::span<const Task> tasks) {
  return records_text(tasks);
}

namespace tasks {

std::vector<Task> list(Connection& connection, const OptionalText& project_id,
                       const OptionalText& date, std::optional<bool> completed,
                       const OptionalText& goal_id) {
  return rows::query_list<Task>(connection, list_query(project_id, date, completed, goal_id),
                                list_order, map_task);
}

std::string list_text(Connection& connection, const OptionalText& project_id,
                      const OptionalText& date, std::optional<bool> completed,
                      const OptionalText& goal_id, JsonTarget target) {
  return rows::list_text(connection, list_query(project_id, date, completed, goal_id), list_order,
                         Task::member_names, column_kinds, target);
}

// An empty result can also mean that binding, stepping or mapping failed, since query_one turns
// those into none; the "not found" errors below cover these cases too.
std::optional<Task> get(Connection& connection, std::string_view id) {
  return rows::query_one<Task>(connection, select_task_by_id, {std::string{id}}, map_task);
}

Task create(Connection& connection, const NewTask& fields) {
  return rows::in_write_transaction(connection, [&] {
    const std::string id = new_uuid_v4();
    // A new task starts at position 0 and not completed. created_at is not set here, so its value
    // is known only from the read-back below.
    rows::run_change(connection,
                     "INSERT INTO tasks (id, title, description, project_id, goal_id, tags, "
                     "date, position, completed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0)",
                     {id, fields.title, fields.description, fields.project_id, fields.goal_id,
                      fields.tags.value_or("[]"), normalized(fields.date)});
    write_outbox(connection, Table::tasks, id, OutboxOp::create);
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Task not found after insert");
    return *stored;
  });
}

Task update(Connection& connection, std::string_view id, const TaskChanges& changes) {
  return rows::in_write_transaction(connection, [&] {
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Task not found");
    // Every listed column is rewritten, with the stored value filling in for an absent change.
    // Only presence counts, so a given empty title replaces the stored one. A stored date goes
    // back as it is; only a given one is normalised.
    auto changed = rows::run_change(
        connection,
        "UPDATE tasks SET title = ?1, description = ?2, project_id = ?3, goal_id = ?4, "
        "tags = ?5, date = ?6 WHERE id = ?7",
        {changes.title.value_or(stored->title),
         rows::merged(changes.description, stored->description),
         rows::merged(changes.project_id, stored->project_id),
         rows::merged(changes.goal_id, stored->goal_id), changes.tags.value_or(stored->tags),
         changes.date ? normalized(changes.date) : stored->date, std::string{id}});
    if (changed > 0) write_outbox(connection, Table::tasks, id, OutboxOp::update);
    auto after = get(connection, id);
    if (!after) throw StoreError("Task not found after update");
    return *after;
  });
}

Task toggle(Connection& connection, std::string_view id) {
  return rows::in_write_transaction(connection, [&] {
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Task not found");
    auto statement = connection.statement("UPDATE tasks SET completed = ?1 WHERE id = ?2");
    // The new value comes from the row read in this same transaction, whose write lock keeps other
    // writers out in between. Any stored value but 0 reads as true, so a stored 2 becomes 0.
    statement->bind(1, std::int64_t{stored->completed ? 0 : 1}).bind(2, id);
    statement->step();
    // The count belongs to the latest change on the connection, so it must be read before another
    // changing statement runs.
    if (connection.database().changes() > 0)
      write_outbox(connection, Table::tasks, id, OutboxOp::update);
    auto after = get(connection, id);
    if (!after) throw StoreError("Task not found after toggle");
    return *after;
  });
}

void remove(Connection& connection, std::string_view id) {
  rows::in_write_transaction(connection, [&] {
    // No lookup comes first and the number of deleted rows is ignored, so this call is made for an
    // unknown id too. If the DELETE fails, the rollback takes the entry back as well.
    write_outbox(connection, Table::tasks, id, OutboxOp::remove);
    rows::run_change(connection, "DELETE FROM tasks WHERE id = ?1", {std::string{id}});
  });
}

}  // namespace tasks
}  // namespace vantrel::mcp::db
