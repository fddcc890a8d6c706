#pragma once

// The record store: the tool server's only access to the shared database file.
//
// How a caller uses it:
//
//   namespace db = vantrel::mcp::db;
//   // Start-up, once (both throw db::StoreError; print what() and causes()):
//   db::Connection conn = db::open_connection(db::resolve_db_path(cli.db_path));
//
//   // Each tool call, under the caller's one lock around `conn`:
//   try {
//     std::vector<db::Task> tasks = db::tasks::list(conn, project_id, date, completed, goal_id);
//     text = db::Task::list_to_pretty_json(tasks);            // "[]" when empty
//     std::optional<db::Task> task = db::tasks::get(conn, id);  // none: "Task not found"
//     db::Task made = db::tasks::create(conn, {.title = title, .date = date});
//     db::tasks::remove(conn, id);
//   } catch (const db::StoreError& e) {
//     text = std::string{"Error: "} + e.what();
//   }
//
// Reads return records (lists) or an optional record (gets). Every change runs its
// statement and its sync_outbox entry in one BEGIN IMMEDIATE transaction, so a change
// that fails leaves neither; waits for another program's write lock up to 5 s, then
// fails with "database is locked". Day keys given to tasks, projects (due dates) and
// day reviews are converted with normalize_date; goal deadlines are stored as given.
// Optional inputs: an absent value is std::nullopt; an empty text is a value.
//
// The connection must not be used by two threads at once.

#include "db/clients.hpp"
#include "db/connection.hpp"
#include "db/date_text.hpp"
#include "db/day_reviews.hpp"
#include "db/error.hpp"
#include "db/goals.hpp"
#include "db/json_text.hpp"
#include "db/outbox.hpp"
#include "db/projects.hpp"
#include "db/tasks.hpp"
