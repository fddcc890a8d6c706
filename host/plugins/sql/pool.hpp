#pragma once

// A pool of SQLite connections to one database file, as the SQL bridge uses it.
//
// Connections are opened lazily (the pool opens one at once, so a file that cannot be
// opened fails when the pool is opened), read-write on the existing file, with foreign
// keys enforced and a 5 s busy time-out. Every connection is on the file the pool first
// opened: once that file is removed or replaced at its path, no connection is opened on
// whatever is there now, and none creates a file in its place. A connection coming back
// inside an open transaction is rolled back, so no transaction ever spans two commands.
// Idle connections past the idle limit, and connections past the age limit when they
// come back, are closed.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vantrel/database_file.hpp"
#include "vantrel/sqlite.hpp"

namespace vantrel::host::sql {

using Clock = std::chrono::steady_clock;

struct PoolSettings {
  std::size_t max_connections = 10;
  std::chrono::milliseconds acquire_timeout = std::chrono::seconds{30};
  std::chrono::milliseconds idle_timeout = std::chrono::seconds{600};
  std::chrono::milliseconds max_lifetime = std::chrono::seconds{1800};
  std::size_t statement_cache = 100;
  int busy_timeout_ms = 5000;
};

// The text SQLite's refusals reach the page with.
std::string database_error_text(const sqlite::Error& error);

class Connection {
 public:
  Connection(sqlite::Database db, std::size_t cache_capacity);
  sqlite::Database& db() noexcept { return db_; }

  // The prepared first statement of `sql`, from the connection's cache when it holds
  // it (most recently used kept, the rest dropped past the capacity). Reset and with
  // its bindings cleared. Null when the text holds no statement. `consumed` receives
  // the length of the text the statement took (the rest may hold more statements).
  sqlite::Statement* cached(std::string_view sql, std::size_t& consumed);

  Clock::time_point created() const noexcept { return created_; }
  Clock::time_point last_returned = Clock::now();

 private:
  struct Entry {
    std::string sql;
    std::optional<sqlite::Statement> statement;
    std::size_t consumed = 0;
  };
  sqlite::Database db_;
  std::size_t capacity_;
  std::list<Entry> entries_;  // most recently used first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
  Clock::time_point created_ = Clock::now();
};

class Pool : public std::enable_shared_from_this<Pool> {
 public:
  class Lease {
   public:
    Lease(std::shared_ptr<Pool> pool, std::unique_ptr<Connection> connection)
        : pool_(std::move(pool)), connection_(std::move(connection)) {}
    Lease(Lease&&) noexcept = default;
    Lease& operator=(Lease&&) noexcept = delete;
    ~Lease();
    Connection& operator*() const noexcept { return *connection_; }
    Connection* operator->() const noexcept { return connection_.get(); }

   private:
    std::shared_ptr<Pool> pool_;
    std::unique_ptr<Connection> connection_;
  };

  // Opens the pool on an existing file and one connection at once. With `expected`, the
  // file at the path must be that one (a file opened before under the same path).
  static std::expected<std::shared_ptr<Pool>, std::string> open(
      std::filesystem::path file, PoolSettings settings,
      std::optional<FileIdentity> expected = std::nullopt);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // A connection, waiting at most the acquire time-out for one to come free.
  std::expected<Lease, std::string> acquire();

  // Waits for the connections in use to come back and closes them all; later acquires
  // fail with the closed-pool text.
  void close();

  std::size_t open_connections() const;

  const std::filesystem::path& file() const noexcept { return file_; }
  // The file the pool's connections are on.
  std::optional<FileIdentity> identity() const noexcept { return identity_; }
  // True once that file is no longer the one at the path (removed or replaced).
  bool file_moved() const;

 private:
  Pool(std::filesystem::path file, PoolSettings settings)
      : file_(std::move(file)), settings_(settings) {}
  std::expected<std::unique_ptr<Connection>, std::string> connect() const;
  void give_back(std::unique_ptr<Connection> connection);
  void reap(std::stop_token stop);

  std::filesystem::path file_;
  PoolSettings settings_;
  // Set while the pool opens, before any other thread sees it.
  std::optional<FileIdentity> identity_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t in_use_ = 0;
  std::size_t opening_ = 0;
  bool closed_ = false;
  // Closes connections idle past the limit, also while no command comes. Declared
  // last: it stops and joins before anything it uses goes away.
  std::condition_variable_any reaper_wake_;
  std::jthread reaper_;
};

}  // namespace vantrel::host::sql
