/*
 * Keeps a pool of SQLite connections for each loaded connection text and runs the page's queries
 * on them. load and set_up go through open(), which resolves the path, prepares or re-checks the
 * file, opens a pool and applies waiting migrations. execute and select then find that pool, lease
 * a connection and pass it to run_query, which converts SQLite errors into texts. Pools,
 * migrations and file identities each have their own mutex, and set_up is the one place that takes
 * the others while holding instances_mutex_.
 */
#include "plugins/sql/bridge.hpp"

#include "migrations/migrator.hpp"
#include "plugins/sql/values.hpp"
#include "vantrel/database_file.hpp"
#include "vantrel/private_files.hpp"

namespace vantrel::host::sql {
namespace {

std::string not_loaded(const std::string& db) {
  return "database " + db + " not loaded";
}

// Runs every statement of `query`, calling `on_row` for each row the statements yield.
std::expected<void, std::string> run_query(Connection& connection, std::string_view query,
                                           const nlohmann::ordered_json& values,
                                           const std::function<void(sqlite::Statement&)>& on_row,
                                           std::uint64_t& rows_affected) {
  auto& db = connection.db();
  try {
    std::string_view rest = query;
    bool first = true;
    while (true) {
      std::optional<sqlite::Statement> own;
      sqlite::Statement* statement = nullptr;
      const std::string_view before_this = rest;
      // Only the first statement goes through the connection's cache, under the whole query text;
      // later ones are prepared anew and live in `own` for one round. With an 18-character query
      // whose first statement takes 9, `consumed` is 9 and `rest` is the other 9.
      if (first) {
        std::size_t consumed = 0;
        statement = connection.cached(query, consumed);
        rest = query.substr(consumed);
        first = false;
      } else {
        std::string_view next;
        own = db.prepare_first(rest, next);
        rest = next;
        if (own) statement = &*own;
      }
      // A remainder that did not shrink ends the loop too, otherwise the same text would be
      // prepared for ever.
      if (statement == nullptr) {
        // Only white space, comments or an empty ";" were left before `rest`.
        if (rest.empty() || rest.size() == before_this.size()) break;
        continue;
      }
      // Each statement is bound from the same whole list of values, not a share of it. An error
      // here or below ends the query, but statements already run keep their effect unless they sit
      // in a transaction still open, which the pool rolls back when the lease ends.
      if (auto bound = bind_values(*statement, values); !bound) {
        statement->reset();
        return std::unexpected(bound.error());
      }
      // The total only tells whether anything changed; the amount added is the statement's own
      // count, which leaves out rows changed by triggers. Two statements changing 3 and 2 rows
      // give 5.
      const auto before = sqlite3_total_changes64(db.handle());
      try {
        while (statement->step()) {
          if (on_row) on_row(*statement);
        }
      } catch (...) {
        statement->reset();
        throw;
      }
      // A statement that changed nothing (a PRAGMA, a SELECT, an UPDATE that matched no
      // row) leaves SQLite's last change count untouched; it counts 0.
      if (sqlite3_total_changes64(db.handle()) != before) {
        rows_affected += static_cast<std::uint64_t>(sqlite3_changes64(db.handle()));
      }
      statement->reset();
      if (rest.empty()) break;
    }
    return {};
  } catch (const sqlite::Error& e) {
    return std::unexpected(database_error_text(e));
  }
}

}  // namespace

Bridge::Bridge(BridgeOptions options) : options_(std::move(options)) {}

Bridge::~Bridge() = default;

void Bridge::add_migrations(std::string connection_text, std::vector<SchemaMigration> migrations) {
  std::lock_guard lock{migrations_mutex_};
  migrations_[std::move(connection_text)] = std::move(migrations);
}

// Opens a pool without registering it, which load and set_up do themselves. `sqlite:app.db` splits
// at the first colon, and app.db is joined to the data folder; that folder must be available even
// for an absolute path.
std::expected<std::shared_ptr<Pool>, std::string> Bridge::open(const std::string& db) {
  auto colon = db.find(':');
  if (colon == std::string::npos || db.substr(0, colon) != "sqlite") {
    return std::unexpected("invalid connection url: " + db);
  }
  auto folder = options_.data_folder ? options_.data_folder() : std::nullopt;
  if (!folder) return std::unexpected(std::string{"No App config path was found!"});
  if (create_private_folder(*folder))
    return std::unexpected(std::string{"Couldn't create app config dir"});

  // An absolute path replaces the folder (operator/ does exactly that).
  const std::filesystem::path file = *folder / std::filesystem::path{db.substr(colon + 1)};
  std::optional<FileIdentity> opened_before;
  {
    std::lock_guard lock{opened_mutex_};
    if (auto it = opened_.find(file); it != opened_.end()) opened_before = it->second;
  }
  if (opened_before) {
    // The file was created and set up when it was first opened. Where it has gone since,
    // a new empty file in its place would take the page's writes without its tables.
    if (file_identity(file) != opened_before) return std::unexpected(moved_database_text(file));
  } else {
    try {
      prepare_wal_database_file(file, options_.pool.busy_timeout_ms);
    } catch (const sqlite::Error& e) {
      return std::unexpected(database_error_text(e));
    } catch (const FolderLockTimeout& e) {
      return std::unexpected(std::string{e.what()});
    }
  }
  // Passing the earlier identity on lets the pool repeat the check as it connects, which covers a
  // swap after the look above. On a first open it is empty and the pool takes the identity itself.
  auto pool = Pool::open(file, options_.pool, opened_before);
  if (!pool) return std::unexpected(pool.error());
  if (auto identity = (*pool)->identity()) {
    std::lock_guard lock{opened_mutex_};
    opened_.try_emplace(file, *identity);
  }

  std::optional<std::vector<SchemaMigration>> pending;
  {
    std::lock_guard lock{migrations_mutex_};
    if (auto it = migrations_.find(db); it != migrations_.end()) {
      // Taken out under the lock so that a single open gets them, and applied after its release.
      pending = std::move(it->second);
      migrations_.erase(it);
    }
  }
  if (pending) {
    auto lease = (*pool)->acquire();
    if (!lease) return std::unexpected(lease.error());
    try {
      if (auto applied = apply_migrations((*lease)->db(), *pending); !applied) {
        return std::unexpected(applied.error());
      }
    } catch (const sqlite::Error& e) {
      return std::unexpected(database_error_text(e));
    }
  }
  return pool;
}

std::expected<std::shared_ptr<Pool>, std::string> Bridge::find(const std::string& db) const {
  // The returned copy of the pointer keeps the pool alive after the unlock, even if a load
  // replaces it meanwhile.
  std::shared_lock lock{instances_mutex_};
  auto it = instances_.find(db);
  if (it == instances_.end()) return std::unexpected(not_loaded(db));
  return it->second;
}

std::expected<void, std::string> Bridge::set_up(const nlohmann::ordered_json& settings) {
  if (!settings.is_object() || !settings.contains("preload")) return {};
  const auto& preload = settings["preload"];
  if (!preload.is_array())
    return std::unexpected(std::string{"`preload` must be an array of connection texts"});
  // Held for the whole list, so commands wait in find() until the preload is done; open() must
  // therefore never take instances_mutex_ itself.
  std::unique_lock lock{instances_mutex_};
  for (const auto& entry : preload) {
    if (!entry.is_string())
      return std::unexpected(std::string{"`preload` must be an array of connection texts"});
    const auto& db = entry.get_ref<const std::string&>();
    auto pool = open(db);
    if (!pool) return std::unexpected(pool.error());
    instances_[db] = std::move(*pool);
  }
  return {};
}

std::expected<std::string, std::string> Bridge::load(const std::string& db) {
  auto pool = open(db);
  if (!pool) return std::unexpected(pool.error());
  // Declared outside the locked block so that the old pool, if this was its last owner, is
  // destroyed after the unlock.
  std::shared_ptr<Pool> replaced;
  {
    std::unique_lock lock{instances_mutex_};
    replaced = std::exchange(instances_[db], std::move(*pool));
  }
  // The replaced pool closes once the commands still using it are done.
  return db;
}

std::expected<nlohmann::ordered_json, std::string> Bridge::execute(
    const std::string& db, const std::string& query, const nlohmann::ordered_json& values) {
  auto pool = find(db);
  if (!pool) return std::unexpected(pool.error());
  // The page writes through execute only. A file removed or replaced since it was opened
  // would take the write and lose it: nobody opens that file again.
  const auto refused = [&] { return std::unexpected(moved_database_write_text((*pool)->file())); };
  auto lease = (*pool)->acquire();
  if (!lease) {
    // A connection opened for this write found another file, or none, at the path.
    if ((*pool)->file_moved()) return refused();
    return std::unexpected(lease.error());
  }
  try {
    if ((*lease)->db().has_moved()) return refused();
  } catch (const sqlite::Error& e) {
    return std::unexpected(database_error_text(e));
  }
  std::uint64_t rows_affected = 0;
  if (auto ran = run_query(**lease, query, values, {}, rows_affected); !ran) {
    return std::unexpected(ran.error());
  }
  // SQLite keeps this id per connection, so it is read while the lease is held. After a query that
  // inserts nothing it is still the id of an earlier insert on that connection, or 0.
  const std::int64_t last_id = sqlite3_last_insert_rowid((*lease)->db().handle());
  return nlohmann::ordered_json::array({rows_affected, last_id});
}

std::expected<nlohmann::ordered_json, std::string> Bridge::select(
    const std::string& db, const std::string& query, const nlohmann::ordered_json& values) {
  auto pool = find(db);
  if (!pool) return std::unexpected(pool.error());
  auto lease = (*pool)->acquire();
  if (!lease) return std::unexpected(lease.error());
  auto rows = nlohmann::ordered_json::array();
  std::uint64_t ignored = 0;
  auto ran = run_query(
      **lease, query, values,
      [&rows](sqlite::Statement& statement) { rows.push_back(row_to_json(statement)); }, ignored);
  if (!ran) return std::unexpected(ran.error());
  return rows;
}

std::expected<void, std::string> Bridge::close(const std::optional<std::string>& db) {
  std::vector<std::shared_ptr<Pool>> closing;
  {
    std::shared_lock lock{instances_mutex_};
    if (db) {
      auto it = instances_.find(*db);
      if (it == instances_.end()) return std::unexpected(not_loaded(*db));
      closing.push_back(it->second);
    } else {
      for (const auto& [text, pool] : instances_) closing.push_back(pool);
    }
  }
  // Pool::close waits for running commands, so it is called without the lock. The closed pools
  // stay in instances_, and commands on them fail with the closed-pool text until load puts in a
  // new one.
  for (const auto& pool : closing) pool->close();
  return {};
}

}  // namespace vantrel::host::sql
