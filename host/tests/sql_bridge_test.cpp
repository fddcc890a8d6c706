/*
 * Drives the SQL bridge the way a page does, through dispatcher commands, and checks both the JSON
 * answers and the database file itself. The fixture builds a bridge and dispatcher without opening
 * a database; that happens when a test calls set_up(), which preloads the main one, or sends a
 * `load`. Commands then go through the bridge's connection pool, while outside() reads the same
 * file over a separate connection to see what was really committed. Two tests use a pool directly,
 * for its timeouts. The others cover start-up, file rights, value conversion, error texts,
 * closing, concurrent use and a file that changes under the running program.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "acl/authority.hpp"
#include "dispatch/dispatcher.hpp"
#include "migrations/migrations.hpp"
#include "plugins/sql/bridge.hpp"
#include "test_db.hpp"
#include "vantrel/database_file.hpp"

namespace {

using namespace vantrel;
using host::dispatch::Json;
using host::dispatch::Outcome;
using host::testing::TempDir;

// This exact text ties things together: migrations are registered under it, set-up preloads it and
// commands name it.
constexpr const char* db_text = "sqlite:vantrel.db";

// The bridge behind the real dispatcher and permission list, on a temporary data folder.
struct BridgeFixture : ::testing::Test {
  TempDir dir;
  // Neither of the last two levels exists at first, so opening a database has to create both. The
  // initialiser uses `dir`, which must therefore be declared before it.
  std::filesystem::path folder = dir.path() / "data" / "com.user.vantrel";
  // Shared with the plugin inside the dispatcher, so a test can still register migrations on it
  // after set-up.
  std::shared_ptr<host::sql::Bridge> bridge;
  std::unique_ptr<host::dispatch::Dispatcher> dispatcher;

  // Only builds the objects. Opening the database is left to set_up(), so a test can first inspect
  // the folder or call start() again with other settings.
  void SetUp() override { start(folder); }

  // Replaces the bridge and the dispatcher, so a test can switch folder or pool settings. The
  // lambda captures the folder by value because it is called after this function has returned. An
  // empty optional stands for a system without a configuration folder. Migrations are registered
  // before any opening, so the preload finds them.
  void start(std::optional<std::filesystem::path> data_folder, host::sql::PoolSettings pool = {}) {
    bridge = std::make_shared<host::sql::Bridge>(host::sql::BridgeOptions{
        .data_folder = [data_folder] { return data_folder; }, .pool = pool});
    bridge->add_migrations(db_text, host::local_db_migrations());
    // The permission list is the one for the main window, and the single accepted origin matches
    // the page address that call() sends.
    dispatcher = std::make_unique<host::dispatch::Dispatcher>(host::dispatch::Options{
        .gate = std::make_shared<host::acl::Authority>(host::acl::resolve_main_window()),
        .local_origins = {"vantrel://localhost"},
        .worker_threads = 4});
    dispatcher->add_plugin(host::sql::make_plugin(bridge));
  }

  std::expected<void, std::string> set_up() {
    return dispatcher->set_up_plugins(Json{{"sql", {{"preload", {db_text}}}}});
  }

  // Sends the command as the main window's page and blocks until its outcome is there, so a test
  // reads as a plain sequence.
  Outcome call(const std::string& command, Json args) {
    return dispatcher->invoke_and_wait("plugin:sql|" + command,
                                       {"main", "vantrel://localhost/index.html"}, std::move(args));
  }
  // A successful outcome is an array of two numbers: the rows changed and the last inserted row
  // id.
  Outcome execute(const std::string& query, Json values = Json::array()) {
    return call("execute", {{"db", db_text}, {"query", query}, {"values", std::move(values)}});
  }
  // A successful outcome is an array with one object per row, keyed by column name.
  Outcome select(const std::string& query, Json values = Json::array()) {
    return call("select", {{"db", db_text}, {"query", query}, {"values", std::move(values)}});
  }
  // Reads the file through a connection of its own, as the tool server would.
  std::string outside(const std::string& sql) {
    auto db = host::testing::open_db(folder / "vantrel.db");
    return host::testing::scalar_text(db, sql);
  }
};

TEST_F(BridgeFixture, SetUpCreatesTheFolderAndAWalFileAndMigratesOnce) {
  ASSERT_FALSE(std::filesystem::exists(folder));
  ASSERT_TRUE(set_up().has_value());
  // WAL mode is stored in the database file, so a separate connection sees it too.
  EXPECT_EQ(outside("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(outside("SELECT COUNT(*) FROM _schema_migrations"), "4");
  EXPECT_EQ(outside("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('clients','projects','tasks','goals','day_reviews','sync_outbox')"),
            "6");
  auto loaded = call("load", {{"db", db_text}});
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  EXPECT_EQ(*loaded, db_text);
  // Still four rows: loading the already preloaded database again records no migration twice.
  EXPECT_EQ(outside("SELECT COUNT(*) FROM _schema_migrations"), "4");
  // Every connection enforces foreign keys.
  auto fk = select("PRAGMA foreign_keys");
  ASSERT_TRUE(fk.has_value());
  // foreign_keys is a setting of the connection, not of the file, so it has to be read through the
  // bridge and not through outside().
  EXPECT_EQ(fk->dump(), R"([{"foreign_keys":1}])");
}

// The first start makes the data folder and the database files private to the user,
// whatever the umask: they hold every note, client address and unsent change.
TEST_F(BridgeFixture, FirstStartMakesThePrivateFolderAndFilesWhateverTheUmask) {
  // The values are octal. Under mask 0 nothing is taken away from the requested rights, so private
  // files can only come from the program asking for them.
  for (mode_t mask : {mode_t{022}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    // The umask belongs to the whole process, so the old value is kept and put back after the
    // files are made.
    const mode_t previous = ::umask(mask);
    // A new folder for each mask makes the creation happen under that mask. The mask prints in
    // decimal, so 022 gives "umask18".
    folder = dir.path() / ("umask" + std::to_string(mask)) / "com.user.vantrel";
    start(folder);
    ASSERT_TRUE(set_up().has_value());
    // The write makes sure that the -wal and -shm files exist by the time their rights are checked
    // below.
    ASSERT_TRUE(execute("INSERT INTO clients (id, name) VALUES ('c1', 'Ada')").has_value());
    ::umask(previous);
    EXPECT_EQ(host::testing::file_rights(folder), 0700u);
    for (const char* name : {"vantrel.db", "vantrel.db-wal", "vantrel.db-shm"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(host::testing::file_rights(folder / name), 0600u);
    }
  }
}

// Loads of one new file at the same moment all succeed, and the file ends in WAL.
TEST_F(BridgeFixture, LoadsOfANewFileAtOnceAllSucceedAndLeaveItInWal) {
  // set_up() is not called here, so the folder is missing as well and the loads also compete to
  // create it. No migrations are registered for this name.
  std::vector<std::future<Outcome>> loads;
  for (int i = 0; i < 8; ++i)
    loads.push_back(std::async(std::launch::async, [this] {
      // std::launch::async gives each load its own thread; the default policy could put the calls
      // off until get() and run them one after another.
      return call("load", {{"db", "sqlite:together.db"}});
    }));
  for (auto& load : loads) {
    auto loaded = load.get();
    EXPECT_TRUE(loaded.has_value()) << loaded.error();
  }
  auto db = host::testing::open_db(folder / "together.db");
  EXPECT_EQ(host::testing::scalar_text(db, "PRAGMA journal_mode"), "wal");
}

TEST_F(BridgeFixture, ExecuteAndSelectRoundTripATask) {
  ASSERT_TRUE(set_up().has_value());
  // `position` is an INTEGER column, but SQLite converts a number to an integer only when nothing
  // is lost, so 2.5 stays a real number.
  auto inserted = execute(
      "INSERT INTO tasks (id, title, completed, position, tags, date) VALUES ($1, $2, $3, $4, $5, "
      "$6)",
      Json::array({"t1", "Write", 1, 2.5, R"(["a","b"])", "2026-12-16T23:00:00.000Z"}));
  ASSERT_TRUE(inserted.has_value()) << inserted.error();
  ASSERT_EQ(inserted->size(), 2u);
  EXPECT_EQ((*inserted)[0], 1);
  const auto rowid = (*inserted)[1].get<std::int64_t>();
  EXPECT_GT(rowid, 0);

  // Statements that change nothing count 0 rows, whatever ran before.
  for (const char* quiet :
       {"PRAGMA foreign_keys = ON", "UPDATE tasks SET title = 'x' WHERE id = 'none'", "SELECT 1"}) {
    auto result = execute(quiet);
    ASSERT_TRUE(result.has_value()) << quiet;
    EXPECT_EQ((*result)[0], 0) << quiet;
  }

  auto rows =
      select("SELECT id, completed, position, tags, date, goal_id, title FROM tasks WHERE id = $1",
             Json::array({"t1"}));
  ASSERT_TRUE(rows.has_value()) << rows.error();
  // Comparing the dumped text also fixes the key order, which follows the SELECT list and is not
  // alphabetical. `tags` stays a string with its quotes escaped instead of becoming an array, and
  // the unset `goal_id` is null.
  EXPECT_EQ(
      rows->dump(),
      R"([{"id":"t1","completed":1,"position":2.5,"tags":"[\"a\",\"b\"]","date":"2026-12-16T23:00:00.000Z","goal_id":null,"title":"Write"}])");

  // true is bound as the text "true"; whole numbers into INTEGER columns become integers.
  ASSERT_TRUE(execute("UPDATE tasks SET completed = $1 WHERE id = $2", Json::array({true, "t1"})));
  // The text "true" cannot be read as a number, so the INTEGER column stores it unchanged as text.
  EXPECT_EQ(select("SELECT completed, typeof(completed) AS t FROM tasks")->dump(),
            R"([{"completed":"true","t":"text"}])");
  ASSERT_TRUE(execute("UPDATE tasks SET completed = $1, position = $2", Json::array({1, 3})));
  EXPECT_EQ(select("SELECT typeof(completed) AS a, typeof(position) AS b FROM tasks")->dump(),
            R"([{"a":"integer","b":"integer"}])");
  auto updated = execute("UPDATE tasks SET title = $1", Json::array({"Rewrite"}));
  // An UPDATE inserts nothing, so the second number is still the row id of the task inserted at
  // the start.
  EXPECT_EQ(updated->dump(), "[1," + std::to_string(rowid) + "]");
}

TEST_F(BridgeFixture, FailuresReachThePageAsTheirExactTexts) {
  ASSERT_TRUE(set_up().has_value());
  ASSERT_TRUE(execute("INSERT INTO clients (id, name) VALUES ('c1', 'Acme')"));
  // This project refers to 'c1', which is what makes the later delete of that client fail.
  ASSERT_TRUE(execute("INSERT INTO projects (id, client_id, name) VALUES ('p1', 'c1', 'Site')"));
  struct Row {
    const char* command;
    Json args;
    const char* text;
  };
  // The codes are SQLite's extended ones, which hold the basic code in the low byte: 787 is 3 *
  // 256 + 19 and 1555 is 6 * 256 + 19, where 19 means a constraint failed. Syntax errors and
  // unknown columns carry the plain code 1. The call with the query 7 also lacks `values`, and the
  // error names `query`.
  const std::vector<Row> rows = {
      {"execute",
       {{"db", "sqlite:other.db"}, {"query", "SELECT 1"}, {"values", Json::array()}},
       "database sqlite:other.db not loaded"},
      {"select",
       {{"db", "sqlite:other.db"}, {"query", "SELECT 1"}, {"values", Json::array()}},
       "database sqlite:other.db not loaded"},
      {"close", {{"db", "sqlite:other.db"}}, "database sqlite:other.db not loaded"},
      {"load", {{"db", "vantrel.db"}}, "invalid connection url: vantrel.db"},
      {"load", {{"db", "postgres:vantrel.db"}}, "invalid connection url: postgres:vantrel.db"},
      {"load", {{"db", "sqlite3:vantrel.db"}}, "invalid connection url: sqlite3:vantrel.db"},
      {"execute",
       {{"db", db_text},
        {"query", "DELETE FROM clients WHERE id = 'c1'"},
        {"values", Json::array()}},
       "error returned from database: (code: 787) FOREIGN KEY constraint failed"},
      {"execute",
       {{"db", db_text},
        {"query", "INSERT INTO clients (id, name) VALUES ('c1', 'x')"},
        {"values", Json::array()}},
       "error returned from database: (code: 1555) UNIQUE constraint failed: clients.id"},
      {"select",
       {{"db", db_text}, {"query", "SELEC 1"}, {"values", Json::array()}},
       "error returned from database: (code: 1) near \"SELEC\": syntax error"},
      {"select",
       {{"db", db_text}, {"query", "SELECT nope FROM tasks"}, {"values", Json::array()}},
       "error returned from database: (code: 1) no such column: nope"},
      {"select",
       {{"db", db_text}, {"query", "SELECT :id"}, {"values", Json::array({1})}},
       "unsupported SQL parameter format: :id"},
      {"execute",
       {{"db", db_text}, {"query", 7}},
       "invalid args `query` for command `execute`: expected a string"},
      {"execute",
       {{"db", db_text}, {"query", "SELECT 1"}, {"values", "x"}},
       "invalid args `values` for command `execute`: expected an array"},
      {"load", Json::object(), "invalid args `db` for command `load`: expected a string"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.dump());
    auto outcome = call(row.command, row.args);
    // Has to be fatal, because error() may only be read when the outcome holds no value.
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error(), row.text);
  }
  // The refused delete left the client, and the bridge serves on.
  EXPECT_EQ(select("SELECT COUNT(*) AS n FROM clients")->dump(), R"([{"n":1}])");
}

TEST_F(BridgeFixture, CloseKeepsTheDatabaseClosedUntilALoadReplacesIt) {
  ASSERT_TRUE(set_up().has_value());
  ASSERT_TRUE(execute("INSERT INTO goals (id, title) VALUES ('g1', 'Ship')"));
  // No database is named here, yet the preloaded one is closed, as the next calls show.
  auto closed = call("close", Json::object());
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(*closed, true);
  for (auto outcome : {select("SELECT 1"), execute("SELECT 1")}) {
    ASSERT_FALSE(outcome.has_value());
    // The text differs from "not loaded": after a close the bridge still knows the name but
    // refuses to give out connections.
    EXPECT_EQ(outcome.error(), "attempted to acquire a connection on a closed pool");
  }
  ASSERT_TRUE(call("load", {{"db", db_text}}).has_value());
  // The goal was committed before the close and is read back from the file by the new pool.
  EXPECT_EQ(select("SELECT title FROM goals")->dump(), R"([{"title":"Ship"}])");
  // A second load replaces the open database; commands go on as before.
  ASSERT_TRUE(call("load", {{"db", db_text}}).has_value());
  EXPECT_TRUE(execute("INSERT INTO goals (id, title) VALUES ('g2', 'Rest')").has_value());
  EXPECT_TRUE(call("close", {{"db", db_text}}).has_value());
  EXPECT_FALSE(select("SELECT 1").has_value());
}

TEST_F(BridgeFixture, AConnectionReturnedInsideATransactionIsRolledBack) {
  host::sql::PoolSettings one_connection;
  // With a single connection all the commands run on the same one. With more, BEGIN and INSERT
  // could land on different connections and the test would prove nothing.
  one_connection.max_connections = 1;
  start(folder, one_connection);
  ASSERT_TRUE(set_up().has_value());
  ASSERT_TRUE(execute("BEGIN"));
  ASSERT_TRUE(execute("INSERT INTO goals (id, title) VALUES ('g1', 'Ship')"));
  // SQLite refuses a BEGIN inside an open transaction, so this succeeds only if the first BEGIN
  // was undone when its connection went back.
  ASSERT_TRUE(execute("BEGIN IMMEDIATE"));
  ASSERT_TRUE(execute("DELETE FROM goals"));
  // The BEGINs ended with their commands: the insert committed on its own, the
  // delete ran outside any transaction too, and no lock is left behind.
  EXPECT_EQ(outside("SELECT COUNT(*) FROM goals"), "0");
  auto db = host::testing::open_db(folder / "vantrel.db");
  // BEGIN IMMEDIATE takes the write lock at once, so it would throw if the bridge's connection
  // still held one.
  EXPECT_NO_THROW(db.exec("BEGIN IMMEDIATE; INSERT INTO goals (id) VALUES ('g9'); COMMIT"));
}

TEST_F(BridgeFixture, ManyCommandsAtOnceShareThePool) {
  ASSERT_TRUE(set_up().has_value());
  std::vector<std::future<Outcome>> calls;
  for (int i = 0; i < 40; ++i) {
    // `i` is captured by value because the loop goes on changing it while the threads run; a
    // reference could give two inserts the same id.
    calls.push_back(std::async(std::launch::async, [this, i] {
      return execute("INSERT INTO clients (id, name) VALUES ($1, $2)",
                     Json::array({"c" + std::to_string(i), "n"}));
    }));
  }
  for (auto& c : calls) {
    auto outcome = c.get();
    EXPECT_TRUE(outcome.has_value()) << outcome.error();
  }
  // Counted over a separate connection, so all 40 inserts must have been committed and not merely
  // reported as done.
  EXPECT_EQ(outside("SELECT COUNT(*) FROM clients"), "40");
}

TEST_F(BridgeFixture, AFullPoolTimesOutWithItsText) {
  ASSERT_TRUE(set_up().has_value());
  host::sql::PoolSettings settings;
  settings.max_connections = 1;
  settings.acquire_timeout = std::chrono::milliseconds{1};
  // A pool of the test's own on the file that set_up() has already migrated; the bridge's pool is
  // not involved.
  auto pool = host::sql::Pool::open(folder / "vantrel.db", settings);
  ASSERT_TRUE(pool.has_value());
  // `held` stays alive to the end of the test, so the only connection is never returned and the
  // second acquire can only run into its 1 ms limit.
  auto held = (*pool)->acquire();
  ASSERT_TRUE(held.has_value());
  auto waiting = (*pool)->acquire();
  ASSERT_FALSE(waiting.has_value());
  EXPECT_EQ(waiting.error(), "pool timed out while waiting for an open connection");
}

TEST_F(BridgeFixture, IdleConnectionsCloseWithoutFurtherCommands) {
  ASSERT_TRUE(set_up().has_value());
  host::sql::PoolSettings settings;
  settings.idle_timeout = std::chrono::milliseconds{20};
  auto pool = host::sql::Pool::open(folder / "vantrel.db", settings);
  ASSERT_TRUE(pool.has_value());
  {
    // Both are held at the same time, which forces the pool to open two connections. They go back
    // together at the end of the block, and the 20 ms of idle time starts there.
    auto first = (*pool)->acquire();
    auto second = (*pool)->acquire();
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*pool)->open_connections(), 2u);
  }
  // Nothing else touches the pool: its own clock closes both.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds{30};
  while ((*pool)->open_connections() != 0 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::yield();
  }
  EXPECT_EQ((*pool)->open_connections(), 0u);
  // The pool still hands out fresh connections.
  EXPECT_TRUE((*pool)->acquire().has_value());
}

TEST_F(BridgeFixture, SetUpFailuresNameTheBridge) {
  start(std::nullopt);
  auto missing = set_up();
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "failed to set up plugin \"sql\": No App config path was found!");

  // The temporary stream closes at the end of this statement, so the file exists before start().
  // No folder can be made below a plain file, whatever rights the user has, so the failure does
  // not depend on who runs the test.
  std::ofstream{dir / "plain-file"} << "x";
  start(dir / "plain-file" / "com.user.vantrel");
  auto blocked = set_up();
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error(), "failed to set up plugin \"sql\": Couldn't create app config dir");
}

TEST_F(BridgeFixture, LoadResolvesRelativeAndAbsolutePathsAndRunsPendingMigrationsOnce) {
  ASSERT_TRUE(set_up().has_value());
  const auto absolute = (dir.path() / "elsewhere.db").string();
  ASSERT_TRUE(call("load", {{"db", "sqlite:" + absolute}}).has_value());
  EXPECT_TRUE(std::filesystem::exists(absolute));
  // This is where the file would be if the absolute path had been appended to the data folder like
  // a relative one.
  EXPECT_FALSE(std::filesystem::exists(folder / dir.path().relative_path() / "elsewhere.db"));

  // Registered after set-up, so the list has to be picked up by the load that first opens this
  // name.
  bridge->add_migrations("sqlite:broken.db",
                         {{1, "broken", "CREATE TABLE x (;", host::MigrationKind::up}});
  auto broken = call("load", {{"db", "sqlite:broken.db"}});
  ASSERT_FALSE(broken.has_value());
  EXPECT_NE(broken.error().find("syntax error"), std::string::npos) << broken.error();
  // The list was taken by the failed opening; the next load opens the file as it is.
  EXPECT_TRUE(call("load", {{"db", "sqlite:broken.db"}}).has_value());
}

TEST_F(BridgeFixture, RunsEveryStatementOfAText) {
  ASSERT_TRUE(set_up().has_value());
  // The two statements use the same `$1`, which is bound in both: they insert 'g' and 'gb'. The
  // reported count is the sum over the text, 1 + 1.
  auto both =
      execute("INSERT INTO goals (id) VALUES ($1); INSERT INTO goals (id) VALUES ($1 || 'b');",
              Json::array({"g"}));
  ASSERT_TRUE(both.has_value()) << both.error();
  EXPECT_EQ((*both)[0], 2);
  EXPECT_EQ(select("SELECT id FROM goals ORDER BY id")->dump(), R"([{"id":"g"},{"id":"gb"}])");
  // A text holding only a comment contains no statement; it succeeds with 0 rows instead of giving
  // an error.
  EXPECT_EQ(execute("  -- nothing\n")->at(0), 0);
}

// A write after the database file was removed or replaced under the running program
// would go to a file nobody opens again: it is refused with its reason, on a connection
// opened before the change and on one the pool opens after it, and nothing is created in
// the file's place, not by the pool nor by a later load.
TEST_F(BridgeFixture, WritesAfterTheFileWasRemovedOrReplacedAreRefused) {
  // The page's write: the change and its outbox entry in one transaction.
  const std::string page_write =
      "BEGIN IMMEDIATE; INSERT INTO tasks (id, title) VALUES ($1, 'Lost'); "
      "INSERT INTO sync_outbox (id, table_name, record_id, op) "
      "VALUES ($1 || '-entry', 'tasks', $1, 'create'); COMMIT;";
  // What happens to the file: deleted, or another database moved to its path.
  struct Change {
    const char* what;
    bool replaced;
  };
  // Which kind of connection the write meets: one opened before the change and kept, or one opened
  // after it.
  struct Connections {
    const char* what;
    std::chrono::milliseconds max_lifetime;  // 0: each command gets a connection opened for it
  };
  for (const auto& change : {Change{"removed", false}, Change{"replaced", true}}) {
    for (const auto& connections :
         {Connections{"kept", std::chrono::seconds{1800}}, Connections{"new", {}}}) {
      SCOPED_TRACE(std::string{change.what} + ", " + connections.what + " connection");
      // Each of the four combinations gets its own folder, such as "removed-kept", so none sees
      // files left by another.
      folder = dir.path() / (std::string{change.what} + "-" + connections.what);
      host::sql::PoolSettings pool;
      pool.max_lifetime = connections.max_lifetime;
      start(folder, pool);
      ASSERT_TRUE(set_up().has_value());
      // Shows that this write works while the file is in place, so the later refusal can only come
      // from the change.
      ASSERT_TRUE(execute(page_write, Json::array({"kept"})).has_value());
      const auto file = folder / "vantrel.db";

      std::optional<FileIdentity> replacement;
      if (change.replaced) {
        // Another database of the same shape, moved over the path in one step.
        {
          // The block closes this database before it is moved, so no connection of the test is
          // open on it any more.
          auto other = host::testing::open_db(folder / "other.db");
          auto migrations = host::local_db_migrations();
          ASSERT_TRUE(host::apply_migrations(other, migrations).has_value());
        }
        // Taken before the move. A rename keeps the same file under a new name, so the identity
        // can be compared at the end.
        replacement = file_identity(folder / "other.db");
        std::filesystem::rename(folder / "other.db", file);
      } else {
        // remove() returns false for a missing file instead of throwing, so it does not matter
        // whether the -wal and -shm files are still there.
        for (const char* name : {"vantrel.db", "vantrel.db-wal", "vantrel.db-shm"})
          std::filesystem::remove(folder / name);
      }

      // One write brings its own transaction and the other has none, so both ways of committing
      // must be refused.
      for (const auto& write : {execute(page_write, Json::array({"lost"})),
                                execute("INSERT INTO goals (id) VALUES ('lost')")}) {
        ASSERT_FALSE(write.has_value()) << "reported as saved";
        EXPECT_EQ(write.error(), moved_database_write_text(file));
      }
      auto reload = call("load", {{"db", db_text}});
      ASSERT_FALSE(reload.has_value());
      // A load has its own text, different from the one for a refused write.
      EXPECT_EQ(reload.error(), moved_database_text(file));

      if (change.replaced) {
        // The path must still hold the very file that was moved there, not one that the pool or
        // the load made anew.
        EXPECT_EQ(file_identity(file), replacement);
      } else {
        EXPECT_FALSE(std::filesystem::exists(file)) << "a file was created in its place";
      }
    }
  }
}

}  // namespace
