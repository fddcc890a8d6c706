/*
 * Records a change to a table row as an entry in sync_outbox, and makes the random ids that
 * entries and new records use. For a create or update the current row is read back by id and
 * turned into sorted compact JSON; a delete skips the read. Because the payload is whatever the
 * table holds at that moment, the entry for a create or update must be written after the row has
 * changed, on the same connection.
 */
#include "db/outbox.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "db/error.hpp"
#include "db/json_text.hpp"

namespace vantrel::mcp::db {
namespace {

// Keeps SQLite's storage class in the JSON type: INTEGER and REAL become numbers, TEXT and BLOB
// strings, NULL becomes null.
nlohmann::ordered_json column_value(const sqlite::Statement& row, int column) {
  switch (row.column_type(column)) {
    case SQLITE_INTEGER: return row.column_int64(column);
    case SQLITE_FLOAT: {
      double value = row.column_double(column);
      if (!std::isfinite(value)) return nullptr;  // JSON has no infinity
      return value;
    }
    case SQLITE_TEXT: return row.column_text(column);
    case SQLITE_BLOB: {
      // The bytes as text; invalid UTF-8 is written as U+FFFD.
      auto bytes = row.column_blob(column);
      return std::string(bytes.begin(), bytes.end());
    }
    default: return nullptr;
  }
}

// The row as compact JSON, members sorted by column name byte by byte; none when the
// row cannot be read or does not exist.
std::optional<std::string> read_payload(sqlite::Statement& read, std::string_view record_id) {
  // Each name is paired with its column index, so the values can still be found after sorting.
  std::vector<std::pair<std::string, int>> columns;
  for (int column = 0; column < read.column_count(); ++column)
    columns.emplace_back(read.column_name(column), column);
  std::stable_sort(columns.begin(), columns.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // A failed bind or step gives no payload instead of an error, so the change is still recorded,
  // with a NULL payload.
  try {
    read.bind(1, record_id);
    if (!read.step()) return std::nullopt;
  } catch (const sqlite::Error&) {
    return std::nullopt;
  }
  // ordered_json keeps the order of insertion, so the members come out in the sorted order of
  // columns.
  auto object = nlohmann::ordered_json::object();
  for (const auto& [name, column] : columns) object[name] = column_value(read, column);
  return compact_json(object);
}

// The whole row of a record, by id, for its outbox payload.
std::string_view row_query(Table table) {
  switch (table) {
    case Table::clients: return "SELECT * FROM clients WHERE id = ?1 LIMIT 1";
    case Table::projects: return "SELECT * FROM projects WHERE id = ?1 LIMIT 1";
    case Table::tasks: return "SELECT * FROM tasks WHERE id = ?1 LIMIT 1";
    case Table::goals: return "SELECT * FROM goals WHERE id = ?1 LIMIT 1";
    case Table::day_reviews: return "SELECT * FROM day_reviews WHERE id = ?1 LIMIT 1";
  }
  // Reached only by a value outside the enumerators; each listed table returns above.
  return "SELECT * FROM clients WHERE id = ?1 LIMIT 1";
}

// Random bytes from the system, fetched in blocks: one system call serves many new ids.
class RandomBytes {
 public:
  // One block of 512 bytes serves 32 ids of 16 bytes before the next system call.
  void fill(std::span<unsigned char> out) {
    for (unsigned char& byte : out) {
      if (next_ == block_.size()) refill();
      byte = block_[next_];
      block_[next_++] = 0;  // handed out once only
    }
  }

 private:
  void refill() {
    std::size_t filled = 0;
    while (filled < block_.size()) {
      // getrandom may return fewer bytes than asked for or be interrupted by a signal, so the loop
      // goes on from filled until the block is full.
      ssize_t got = ::getrandom(block_.data() + filled, block_.size() - filled, 0);
      if (got < 0) {
        if (errno == EINTR) continue;
        throw StoreError("Could not read random bytes for a new id");
      }
      filled += static_cast<std::size_t>(got);
    }
    // Set only once the block is full: if refill throws, next_ still equals the block size and the
    // next fill tries again.
    next_ = 0;
  }
  std::array<unsigned char, 512> block_{};
  // Starts at the end, so the first fill fetches a block before handing out a byte.
  std::size_t next_ = block_.size();
};

}  // namespace

std::string_view table_name(Table table) {
  switch (table) {
    case Table::clients: return "clients";
    case Table::projects: return "projects";
    case Table::tasks: return "tasks";
    case Table::goals: return "goals";
    case Table::day_reviews: return "day_reviews";
  }
  return "clients";
}

std::string_view op_word(OutboxOp op) {
  switch (op) {
    case OutboxOp::create: return "create";
    case OutboxOp::update: return "update";
    case OutboxOp::remove: return "delete";
  }
  return "update";
}

void write_outbox(Connection& connection, Table table, std::string_view record_id, OutboxOp op) {
  try {
    std::optional<std::string> payload;
    // A deleted record has no row worth sending, so payload stays empty and is bound as NULL.
    if (op != OutboxOp::remove) {
      auto read = connection.statement(row_query(table));
      payload = read_payload(*read, record_id);
    }
    auto insert = connection.statement(
        "INSERT INTO sync_outbox (id, table_name, record_id, op, payload) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    const std::string entry_id = new_uuid_v4();
    insert->bind(1, std::string_view{entry_id})
        .bind(2, table_name(table))
        .bind(3, record_id)
        .bind(4, op_word(op))
        .bind(5, payload);
    insert->step();
  } catch (const sqlite::Error& e) {
    throw StoreError::from_sqlite(e);
  }
}

std::string new_uuid_v4() {
  // One block per thread, so ids can be made on several threads without a lock.
  thread_local RandomBytes random;
  std::array<unsigned char, 16> bytes{};
  random.fill(bytes);
  // Keeps the low four bits and sets the high ones: 0xAB becomes 0x4B, so the third group begins
  // with 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  // Fixes the top two bits to 10: 0xFF becomes 0xBF and 0x00 becomes 0x80, so the fourth group
  // begins with 8, 9, a or b.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // 36 characters and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

}  // namespace vantrel::mcp::db
