#pragma once

#include <string>
#include <string_view>

#include "db/connection.hpp"

namespace vantrel::mcp::db {

// The five record tables. Table names reach SQL text only through this list.
enum class Table { clients, projects, tasks, goals, day_reviews };
std::string_view table_name(Table table);

enum class OutboxOp { create, update, remove };
// "create", "update", "delete".
std::string_view op_word(OutboxOp op);

// Appends one sync_outbox entry for a changed record: a new id, the table, the record id,
// the op and the payload. The payload of a delete is NULL; otherwise it is the record's
// current row as compact JSON (members sorted by column name in byte order), or NULL when
// the row cannot be read. Throws StoreError when the row's read cannot be prepared or the
// append fails. The change operations call it inside their own transaction.
void write_outbox(Connection& connection, Table table, std::string_view record_id, OutboxOp op);

// A new random version-4 UUID in lower-case hyphenated form (36 characters).
// Throws StoreError when the system's random source gives no bytes.
std::string new_uuid_v4();

}  // namespace vantrel::mcp::db
