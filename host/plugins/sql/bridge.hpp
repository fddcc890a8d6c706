#pragma once

// The SQL bridge: the host service "sql" that gives the page the commands load,
// execute, select and close on SQLite databases named by a connection text
// ("sqlite:" + a path, relative to the data folder unless absolute). It owns the
// desktop side of the local database: the file is created in WAL mode when missing
// (safely when other programs start on it at the same moment), private to the user,
// and the migrations registered for a connection text run when it is first opened.
// Once opened, a file is the bridge's for good: when it is removed or replaced at its
// path, writes to it are refused, and neither a later load nor a new connection of the
// pool opens what is there now or creates a file in its place.

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "dispatch/dispatcher.hpp"
#include "migrations/migrations.hpp"
#include "plugins/sql/pool.hpp"

namespace vantrel::host::sql {

struct BridgeOptions {
  // The folder relative connection texts resolve against; empty when the system has
  // none. The desktop program uses vantrel::app_data_folder().
  std::function<std::optional<std::filesystem::path>()> data_folder;
  PoolSettings pool;
};

class Bridge {
 public:
  explicit Bridge(BridgeOptions options);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Migrations to apply when `connection_text` is next opened (once).
  void add_migrations(std::string connection_text, std::vector<SchemaMigration> migrations);

  // Opens and migrates every text of settings["preload"], in order; the first failure
  // ends the set-up with its text.
  std::expected<void, std::string> set_up(const nlohmann::ordered_json& settings);

  std::expected<std::string, std::string> load(const std::string& db);
  // [rows affected, last inserted row id]
  std::expected<nlohmann::ordered_json, std::string> execute(const std::string& db,
                                                             const std::string& query,
                                                             const nlohmann::ordered_json& values);
  // The rows as objects.
  std::expected<nlohmann::ordered_json, std::string> select(const std::string& db,
                                                            const std::string& query,
                                                            const nlohmann::ordered_json& values);
  // Closes the named database, or every one when `db` is empty.
  std::expected<void, std::string> close(const std::optional<std::string>& db);

 private:
  std::expected<std::shared_ptr<Pool>, std::string> open(const std::string& db);
  std::expected<std::shared_ptr<Pool>, std::string> find(const std::string& db) const;

  BridgeOptions options_;
  mutable std::shared_mutex instances_mutex_;
  std::map<std::string, std::shared_ptr<Pool>> instances_;
  std::mutex migrations_mutex_;
  std::map<std::string, std::vector<SchemaMigration>> migrations_;
  // Every database file opened so far, by its path, with the file it was.
  std::mutex opened_mutex_;
  std::map<std::filesystem::path, FileIdentity> opened_;
};

// The plug-in "sql" with its four commands (run on workers), its set-up (preload) and
// its exit handler (closes every database).
dispatch::Plugin make_plugin(std::shared_ptr<Bridge> bridge);

}  // namespace vantrel::host::sql
