// The floor of the tool-server benchmark (not a test): the same SQL on the same file with
// the same pragmas, run in a tight loop in one process, writing the same answer lines with
// a minimal hand writer. No protocol, no threads, no JSON library.
//   floor DB list STORED_DAY COUNT   list_tasks of one day, COUNT times
//   floor DB create STORED_DAY COUNT create_task with its outbox entry, COUNT times
//   floor DB line STORED_DAY         prints the answer line of list_tasks with id 1
// Prints calls per second (or the line) on standard output.
//   floor pause MICROSECONDS [...]   a stand-in server on standard input and output that does
//                                    nothing but sleep that long before each answer: what a
//                                    server whose call costs exactly the floor's reaches over
//                                    the process round trip
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/random.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void die(sqlite3* db, const char* what) {
  std::fprintf(stderr, "floor: %s: %s\n", what, db ? sqlite3_errmsg(db) : "");
  std::exit(1);
}

struct Statement {
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK) die(db, sql);
  }
  ~Statement() { sqlite3_finalize(handle); }
  sqlite3_stmt* handle = nullptr;
};

// Appends one byte of the pretty text as it stands inside the answer's JSON string.
void put(std::string& out, char c) {
  if (c == '"') out += "\\\"";
  else if (c == '\\') out += "\\\\";
  else if (c == '\n') out += "\\n";
  else out.push_back(c);
}
void put(std::string& out, std::string_view text) {
  for (char c : text) put(out, c);
}

// A string value of the pretty text, escaped once for the text and once for the answer.
void put_string(std::string& out, const unsigned char* text, int size) {
  static constexpr char hex[] = "0123456789abcdef";
  put(out, '"');
  for (int i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    switch (c) {
      case '"': out += "\\\\\\\""; break;
      case '\\': out += "\\\\\\\\"; break;
      case '\b': out += "\\\\b"; break;
      case '\t': out += "\\\\t"; break;
      case '\n': out += "\\\\n"; break;
      case '\f': out += "\\\\f"; break;
      case '\r': out += "\\\\r"; break;
      default:
        if (c < 0x20) {
          out += "\\\\u00";
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  put(out, '"');
}

constexpr const char* task_names[] = {"id",       "project_id", "title", "description", "completed",
                                      "position", "created_at", "tags",  "date",        "goal_id"};

// One task row as a pretty object at depth 1 (inside the list) or 0 (alone).
void put_task(std::string& out, sqlite3_stmt* row, int depth) {
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  put(out, "{");
  for (int column = 0; column < 10; ++column) {
    put(out, column == 0 ? "\n" : ",\n");
    out += indent;
    put(out, "  \"");
    out += task_names[column];
    put(out, "\": ");
    if (sqlite3_column_type(row, column) == SQLITE_NULL) {
      out += "null";
    } else if (column == 4) {
      out += sqlite3_column_int64(row, column) != 0 ? "true" : "false";
    } else if (column == 5) {
      out += std::to_string(sqlite3_column_int64(row, column));
    } else {
      const unsigned char* text = sqlite3_column_text(row, column);
      put_string(out, text, sqlite3_column_bytes(row, column));
    }
  }
  put(out, "\n");
  out += indent;
  put(out, "}");
}

void begin_answer(std::string& out, long id) {
  out = "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(id) +
        ",\"result\":{\"content\":[{\"type\":\"text\",\"text\":\"";
}
void end_answer(std::string& out) {
  out += "\"}],\"isError\":false}}\n";
}

constexpr const char* task_columns =
    "id, project_id, title, description, completed, position, created_at, tags, date, goal_id";

std::string list_answer(sqlite3* db, Statement& list, const char* day, long id) {
  std::string out;
  begin_answer(out, id);
  sqlite3_bind_text(list.handle, 1, day, -1, SQLITE_STATIC);
  bool any = false;
  put(out, "[");
  while (sqlite3_step(list.handle) == SQLITE_ROW) {
    put(out, any ? ",\n  " : "\n  ");
    put_task(out, list.handle, 1);
    any = true;
  }
  if (sqlite3_reset(list.handle) != SQLITE_OK) die(db, "list");
  put(out, any ? "\n]" : "]");
  end_answer(out);
  return out;
}

std::string uuid() {
  unsigned char b[16];
  if (getrandom(b, sizeof b, 0) != sizeof b) die(nullptr, "getrandom");
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  char text[37];
  std::snprintf(text, sizeof text,
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                b[15]);
  return text;
}

void step_done(sqlite3* db, Statement& statement) {
  if (sqlite3_step(statement.handle) != SQLITE_DONE) die(db, "step");
  sqlite3_reset(statement.handle);
}

// The outbox payload: the whole row as compact JSON, members sorted by column name.
std::string payload_of(sqlite3_stmt* row) {
  std::vector<std::pair<std::string, int>> columns;
  for (int c = 0; c < sqlite3_column_count(row); ++c)
    columns.emplace_back(sqlite3_column_name(row, c), c);
  std::sort(columns.begin(), columns.end());
  std::string out = "{";
  for (const auto& [name, c] : columns) {
    if (out.size() > 1) out += ',';
    out += '"' + name + "\":";
    switch (sqlite3_column_type(row, c)) {
      case SQLITE_NULL: out += "null"; break;
      case SQLITE_INTEGER: out += std::to_string(sqlite3_column_int64(row, c)); break;
      default: {
        out += '"';
        out.append(reinterpret_cast<const char*>(sqlite3_column_text(row, c)),
                   static_cast<std::size_t>(sqlite3_column_bytes(row, c)));
        out += '"';
      }
    }
  }
  return out + "}";
}

// Answers every request line after the pause, with a tool result that the bare client takes.
int pause_server(long micros) {
  prctl(PR_SET_TIMERSLACK, 1UL);  // sleep the pause, not the default slack beyond it
  char* line = nullptr;
  std::size_t capacity = 0;
  while (getline(&line, &capacity, stdin) > 0) {
    const char* id = std::strstr(line, "\"id\":");
    if (id == nullptr) continue;  // a notification
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    std::printf("{\"jsonrpc\":\"2.0\",\"id\":%ld,\"result\":{\"content\":[{\"type\":\"text\","
                "\"text\":\"\"}],\"isError\":false}}\n",
                std::atol(id + 5));
    std::fflush(stdout);
  }
  std::free(line);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "pause") == 0) return pause_server(std::atol(argv[2]));
  if (argc < 4) {
    std::fprintf(stderr, "usage: floor DB list|create|line STORED_DAY [COUNT]\n");
    return 2;
  }
  const std::string mode = argv[2];
  const char* day = argv[3];
  const long count = argc > 4 ? std::atol(argv[4]) : 1;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK)
    die(db, "open");
  sqlite3_busy_timeout(db, 5000);
  if (sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA busy_timeout = 5000; "
                       "PRAGMA foreign_keys = ON;",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    die(db, "pragmas");

  Statement list(db, (std::string("SELECT ") + task_columns +
                      " FROM tasks WHERE date = ?1 ORDER BY position ASC, created_at DESC")
                         .c_str());
  if (mode == "line") {
    std::fputs(list_answer(db, list, day, 1).c_str(), stdout);
    return 0;
  }

  Statement begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT");
  Statement insert(db,
                   "INSERT INTO tasks (id, title, description, project_id, goal_id, tags, date, "
                   "position, completed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0)");
  Statement whole_row(db, "SELECT * FROM tasks WHERE id = ?1 LIMIT 1");
  Statement outbox(db,
                   "INSERT INTO sync_outbox (id, table_name, record_id, op, payload) VALUES (?1, "
                   "?2, ?3, ?4, ?5)");
  Statement by_id(db, (std::string("SELECT ") + task_columns + " FROM tasks WHERE id = ?1").c_str());

  std::size_t bytes = 0;
  const auto began = std::chrono::steady_clock::now();
  for (long i = 1; i <= count; ++i) {
    if (mode == "list") {
      bytes += list_answer(db, list, day, i).size();
      continue;
    }
    const std::string id = uuid();
    const std::string title = "New " + std::to_string(i);
    step_done(db, begin);
    sqlite3_bind_text(insert.handle, 1, id.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert.handle, 2, title.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert.handle, 6, "[]", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert.handle, 7, day, -1, SQLITE_STATIC);
    step_done(db, insert);
    sqlite3_bind_text(whole_row.handle, 1, id.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(whole_row.handle) != SQLITE_ROW) die(db, "row");
    const std::string payload = payload_of(whole_row.handle);
    sqlite3_reset(whole_row.handle);
    const std::string entry = uuid();
    sqlite3_bind_text(outbox.handle, 1, entry.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(outbox.handle, 2, "tasks", -1, SQLITE_STATIC);
    sqlite3_bind_text(outbox.handle, 3, id.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(outbox.handle, 4, "create", -1, SQLITE_STATIC);
    sqlite3_bind_text(outbox.handle, 5, payload.c_str(), -1, SQLITE_STATIC);
    step_done(db, outbox);
    sqlite3_bind_text(by_id.handle, 1, id.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(by_id.handle) != SQLITE_ROW) die(db, "read back");
    std::string out;
    begin_answer(out, i);
    put_task(out, by_id.handle, 0);
    end_answer(out);
    sqlite3_reset(by_id.handle);
    step_done(db, commit);
    bytes += out.size();
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - began;
  std::printf("%.1f\n", static_cast<double>(count) / seconds.count());
  std::fprintf(stderr, "floor: %zu answer bytes\n", bytes);
  sqlite3_close(db);
  return 0;
}
