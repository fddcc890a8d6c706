/*
 * Keeps goals in their table and records each change in the outbox within the same write
 * transaction. Create, update and toggle finish by reading the row back, so the caller gets what
 * is stored. The completed flag has its own path: create leaves it to the table, update does not
 * touch it, and toggle flips it. Lists come as objects or as JSON text from the same query.
 */
#include "db/goals.hpp"

#include "db/outbox.hpp"
#include "db/rows.hpp"

namespace vantrel::mcp::db {
namespace {

constexpr std::string_view select_goals =
    "SELECT id, created_at, deadline, title, description, tag, tagColor, isCompleted FROM goals";
constexpr std::string_view select_goal_by_id =
    "SELECT id, created_at, deadline, title, description, tag, tagColor, isCompleted FROM goals "
    "WHERE id = ?1";

// Reads by position, so index 7 must stay isCompleted in both SELECT texts; column_kinds and
// Goal::member_names follow the same order.
Goal map_goal(const rows::RowReader& row) {
  return Goal{row.text(0),          row.text(1),          row.optional_text(2),
              row.optional_text(3), row.optional_text(4), row.optional_text(5),
              row.optional_text(6), row.flag(7)};
}

// The kinds of the selected columns, in the order of Goal::member_names.
constexpr std::array<rows::ColumnKind, 8> column_kinds{
    rows::ColumnKind::text,          rows::ColumnKind::text,
    rows::ColumnKind::optional_text, rows::ColumnKind::optional_text,
    rows::ColumnKind::optional_text, rows::ColumnKind::optional_text,
    rows::ColumnKind::optional_text, rows::ColumnKind::flag};

constexpr std::string_view list_order = " ORDER BY created_at DESC";

rows::ListQuery list_query(const OptionalText& search, std::optional<bool> completed) {
  rows::ListQuery query{select_goals};
  if (search) query.where("title LIKE ?{}", "%" + *search + "%");
  // An absent filter lists both states, while a given false adds a condition of its own and lists
  // only goals stored as 0.
  if (completed) query.where("isCompleted = ?{}", std::int64_t{*completed ? 1 : 0});
  return query;
}

}  // namespace

std::array<FieldValue, 8> Goal::values() const {
  return {field(id),          field(created_at), field(deadline), field(title),
          field(description), field(tag),        field(tagColor), isCompleted};
}

std::string Goal::to_pretty_json() const {
  return record_text(*this);
}

std::string Goal::list_to_pretty_json(std::span<const Goal> goals) {
  return records_text(goals);
}

namespace goals {

std::vector<Goal> list(Connection& connection, const OptionalText& search,
                       std::optional<bool> completed) {
  return rows::query_list<Goal>(connection, list_query(search, completed), list_order, map_goal);
}

std::string list_text(Connection& connection, const OptionalText& search,
                      std::optional<bool> completed, JsonTarget target) {
  return rows::list_text(connection, list_query(search, completed), list_order, Goal::member_names,
                         column_kinds, target);
}

std::optional<Goal> get(Connection& connection, std::string_view id) {
  return rows::query_one<Goal>(connection, select_goal_by_id, {std::string{id}}, map_goal);
}

Goal create(Connection& connection, const NewGoal& fields) {
  return rows::in_write_transaction(connection, [&] {
    const std::string id = new_uuid_v4();
    // isCompleted and created_at are not in the column list, so the table supplies them, and the
    // read below brings them back.
    rows::run_change(
        connection,
        "INSERT INTO goals (id, title, description, tag, tagColor, deadline) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        {id, fields.title, fields.description, fields.tag, fields.tag_color, fields.deadline});
    write_outbox(connection, Table::goals, id, OutboxOp::create);
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Goal not found after insert");
    return *stored;
  });
}

Goal update(Connection& connection, std::string_view id, const GoalChanges& changes) {
  return rows::in_write_transaction(connection, [&] {
    // The read comes first for two reasons: it tells an unknown id apart, and it supplies the
    // values for fields the caller left out, since the UPDATE sets all five columns.
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Goal not found");
    auto changed = rows::run_change(
        connection,
        "UPDATE goals SET title = ?1, description = ?2, tag = ?3, tagColor = ?4, "
        "deadline = ?5 WHERE id = ?6",
        {rows::merged(changes.title, stored->title),
         rows::merged(changes.description, stored->description),
         rows::merged(changes.tag, stored->tag), rows::merged(changes.tag_color, stored->tagColor),
         rows::merged(changes.deadline, stored->deadline), std::string{id}});
    // SQLite counts a matched row even when its values stay the same, so an update with no fields
    // given still appends an entry.
    if (changed > 0) write_outbox(connection, Table::goals, id, OutboxOp::update);
    auto after = get(connection, id);
    if (!after) throw StoreError("Goal not found after update");
    return *after;
  });
}

Goal toggle(Connection& connection, std::string_view id) {
  return rows::in_write_transaction(connection, [&] {
    // The new value is worked out from this read, so it belongs in the same transaction as the
    // write.
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Goal not found");
    // This lease lasts until the lambda returns, past the calls below. Asking the connection for
    // the same SQL text again in that time would throw std::logic_error; get uses a different
    // text.
    auto statement = connection.statement("UPDATE goals SET isCompleted = ?1 WHERE id = ?2");
    statement->bind(1, std::int64_t{stored->isCompleted ? 0 : 1}).bind(2, id);
    statement->step();
    // changes() reports the latest completed INSERT, UPDATE or DELETE, so it must be read before
    // the outbox write adds a row of its own.
    if (connection.database().changes() > 0)
      write_outbox(connection, Table::goals, id, OutboxOp::update);
    auto after = get(connection, id);
    if (!after) throw StoreError("Goal not found after toggle");
    return *after;
  });
}

void remove(Connection& connection, std::string_view id) {
  rows::in_write_transaction(connection, [&] {
    // Entry and deletion stand or fall together in the transaction. The number of deleted rows is
    // not looked at, so an unknown id raises no error here.
    write_outbox(connection, Table::goals, id, OutboxOp::remove);
    rows::run_change(connection, "DELETE FROM goals WHERE id = ?1", {std::string{id}});
  });
}

}  // namespace goals
}  // namespace vantrel::mcp::db
