#pragma once

// A fresh, migrated database file per test, opened through the store the way the tool
// server opens it, plus a second plain connection for seeding and inspecting rows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/mod.hpp"
#include "migrations/migrator.hpp"
#include "test_db.hpp"

namespace vantrel::mcp::db::testing {

using host::testing::TempDir;

inline void make_migrated_file(const std::filesystem::path& file) {
  auto database = sqlite::Database::open(file);
  database.exec("PRAGMA journal_mode = WAL");
  auto migrations = host::local_db_migrations();
  auto applied = host::apply_migrations(database, migrations);
  ASSERT_TRUE(applied.has_value()) << applied.error();
}

// Every row of a table as text, in row-number order: compares a table before and after.
inline std::string table_dump(sqlite::Database& database, std::string_view table) {
  auto statement =
      database.prepare("SELECT quote(rowid), * FROM " + std::string{table} + " ORDER BY rowid");
  std::string dump;
  while (statement.step()) {
    for (int column = 0; column < statement.column_count(); ++column) {
      dump += statement.is_null(column) ? "NULL" : statement.column_text(column);
      dump += '|';
    }
    dump += '\n';
  }
  return dump;
}

inline std::string all_tables_dump(sqlite::Database& database) {
  std::string dump;
  for (auto table : {"clients", "projects", "tasks", "goals", "day_reviews", "sync_outbox"})
    dump += std::string{table} + ":\n" + table_dump(database, table);
  return dump;
}

inline std::int64_t scalar_count(sqlite::Database& database, const std::string& sql) {
  auto statement = database.prepare(sql);
  return statement.step() ? statement.column_int64(0) : -1;
}

struct OutboxRow {
  std::string table_name;
  std::string record_id;
  std::string op;
  std::optional<std::string> payload;
  std::string id;
};

inline std::vector<OutboxRow> outbox(sqlite::Database& database) {
  auto statement = database.prepare(
      "SELECT table_name, record_id, op, payload, id FROM sync_outbox ORDER BY rowid");
  std::vector<OutboxRow> rows;
  while (statement.step())
    rows.push_back({statement.column_text(0), statement.column_text(1), statement.column_text(2),
                    statement.column_optional_text(3), statement.column_text(4)});
  return rows;
}

// One record of each kind for every_change() to work on: client C with project P, goal
// G, task T of both, and client C2 with nothing under it.
inline constexpr const char* kOneOfEachRecord = R"(
  INSERT INTO clients (id, name) VALUES ('C', 'Acme');
  INSERT INTO projects (id, name, client_id) VALUES ('P', 'Site', 'C');
  INSERT INTO goals (id, title) VALUES ('G', 'Ship');
  INSERT INTO tasks (id, title, project_id, goal_id) VALUES ('T', 'Draft', 'P', 'G');
  INSERT INTO clients (id, name) VALUES ('C2', 'Lone');
)";

// Every change the tools make, by name, on the records of kOneOfEachRecord.
inline std::vector<std::pair<const char*, std::function<void()>>> every_change(Connection& s) {
  return {
      {"create client", [&] { clients::create(s, {.name = "New"}); }},
      {"create project", [&] { projects::create(s, {.name = "New", .client_id = "C"}); }},
      {"create task", [&] { tasks::create(s, {.title = "New", .project_id = "P"}); }},
      {"create goal", [&] { goals::create(s, {.title = "New"}); }},
      {"create review", [&] { day_reviews::create(s, "2025-06-15", "note"); }},
      {"update client", [&] { clients::update(s, "C", {.name = "Changed"}); }},
      {"update project", [&] { projects::update(s, "P", {.status = "active"}); }},
      {"update task", [&] { tasks::update(s, "T", {.title = "Changed"}); }},
      {"update goal", [&] { goals::update(s, "G", {.title = "Changed"}); }},
      {"toggle task", [&] { tasks::toggle(s, "T"); }},
      {"toggle goal", [&] { goals::toggle(s, "G"); }},
      {"delete client", [&] { clients::remove(s, "C2"); }},
      {"delete project", [&] { projects::remove(s, "P"); }},
      {"delete task", [&] { tasks::remove(s, "T"); }},
      {"delete goal", [&] { goals::remove(s, "G"); }},
  };
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored day texts depend on the zone; tests that care set their own.
    setenv("TZ", "UTC0", 1);
    tzset();
    make_migrated_file(file());
    connection_.emplace(open_connection(file().string()));
    peer_.emplace(host::testing::open_db(file()));
  }

  std::filesystem::path file() const { return dir_.path() / "vantrel.db"; }
  Connection& store() { return *connection_; }
  // A second connection to the same file, as the desktop program would hold.
  sqlite::Database& peer() { return *peer_; }

  TempDir dir_;
  std::optional<Connection> connection_;
  std::optional<sqlite::Database> peer_;
};

}  // namespace vantrel::mcp::db::testing
