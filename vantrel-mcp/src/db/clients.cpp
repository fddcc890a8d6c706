/*
 * Reads and writes client rows through the shared row helpers, with one column order running
 * through the SELECT texts, the row mapping, the column kinds and the JSON member names. Lists
 * come as objects or as JSON text from the same query. Changes share a write transaction with
 * their outbox entry, and create and update return the row as read back, timestamps included.
 */
#include "db/clients.hpp"

#include "db/outbox.hpp"
#include "db/rows.hpp"

namespace vantrel::mcp::db {
namespace {

constexpr std::string_view select_clients =
    "SELECT id, name, email, company, created_at, updated_at FROM clients";
constexpr std::string_view select_client_by_id =
    "SELECT id, name, email, company, created_at, updated_at FROM clients WHERE id = ?1";

// Columns are taken by position, and only email (2) and company (3) may be null. A column moved in
// the SELECT texts must move here and in column_kinds too.
Client map_client(const rows::RowReader& row) {
  return Client{row.text(0),          row.text(1), row.optional_text(2),
                row.optional_text(3), row.text(4), row.text(5)};
}

// The kinds of the selected columns, in the order of Client::member_names.
constexpr std::array<rows::ColumnKind, 6> column_kinds{
    rows::ColumnKind::text,          rows::ColumnKind::text, rows::ColumnKind::optional_text,
    rows::ColumnKind::optional_text, rows::ColumnKind::text, rows::ColumnKind::text};

constexpr std::string_view list_order = " ORDER BY created_at DESC";

rows::ListQuery list_query(const OptionalText& search) {
  rows::ListQuery query{select_clients};
  // A search for "ac" binds "%ac%"; a "%" or "_" inside the search still acts as a LIKE wildcard.
  if (search) query.where("name LIKE ?{}", "%" + *search + "%");
  return query;
}

}  // namespace

std::array<FieldValue, 6> Client::values() const {
  return {field(id),      field(name),       field(email),
          field(company), field(created_at), field(updated_at)};
}

std::string Client::to_pretty_json() const {
  return record_text(*this);
}

std::string Client::list_to_pretty_json(std::span<const Client> clients) {
  return records_text(clients);
}

namespace clients {

std::vector<Client> list(Connection& connection, const OptionalText& search) {
  return rows::query_list<Client>(connection, list_query(search), list_order, map_client);
}

std::string list_text(Connection& connection, const OptionalText& search, JsonTarget target) {
  return rows::list_text(connection, list_query(search), list_order, Client::member_names,
                         column_kinds, target);
}

std::optional<Client> get(Connection& connection, std::string_view id) {
  return rows::query_one<Client>(connection, select_client_by_id, {std::string{id}}, map_client);
}

Client create(Connection& connection, const NewClient& fields) {
  return rows::in_write_transaction(connection, [&] {
    const std::string id = new_uuid_v4();
    rows::run_change(connection,
                     "INSERT INTO clients (id, name, email, company) VALUES (?1, ?2, ?3, ?4)",
                     {id, fields.name, fields.email, fields.company});
    write_outbox(connection, Table::clients, id, OutboxOp::create);
    auto stored = get(connection, id);
    // get also gives none for a row it cannot read, so this covers more than a missing row.
    if (!stored) throw StoreError("Client not found after insert");
    return *stored;
  });
}

Client update(Connection& connection, std::string_view id, const ClientChanges& changes) {
  return rows::in_write_transaction(connection, [&] {
    auto stored = get(connection, id);
    if (!stored) throw StoreError("Client not found");
    // The UPDATE sets all three columns, so those not given are filled from the row just read in
    // the same transaction.
    auto changed = rows::run_change(
        connection,
        "UPDATE clients SET name = ?1, email = ?2, company = ?3, "
        "updated_at = datetime('now') WHERE id = ?4",
        {changes.name.value_or(stored->name), rows::merged(changes.email, stored->email),
         rows::merged(changes.company, stored->company), std::string{id}});
    if (changed > 0) write_outbox(connection, Table::clients, id, OutboxOp::update);
    auto after = get(connection, id);
    if (!after) throw StoreError("Client not found after update");
    return *after;
  });
}

void remove(Connection& connection, std::string_view id) {
  rows::in_write_transaction(connection, [&] {
    // The entry is written before the DELETE is known to succeed; the shared transaction takes it
    // back when a foreign key refuses the deletion.
    write_outbox(connection, Table::clients, id, OutboxOp::remove);
    rows::run_change(connection, "DELETE FROM clients WHERE id = ?1", {std::string{id}});
  });
}

}  // namespace clients
}  // namespace vantrel::mcp::db
