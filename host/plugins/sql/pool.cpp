/*
 * Lends connections to one database file and takes them back. acquire() reuses a live idle
 * connection, opens one while the limit allows, or waits on changed_; the Lease it returns calls
 * give_back() when destroyed, which rolls back open work, keeps or drops the connection and wakes
 * the waiters. mutex_ guards idle_, in_use_, opening_ and closed_, and acquire() releases it while
 * connecting. A background thread drops connections idle too long, and close() refuses new leases
 * and waits for the lent ones.
 */
#include "plugins/sql/pool.hpp"

#include <algorithm>

namespace vantrel::host::sql {
namespace {

constexpr const char* closed_text = "attempted to acquire a connection on a closed pool";
constexpr const char* timed_out_text = "pool timed out while waiting for an open connection";

bool alive(sqlite::Database& db) {
  return sqlite3_exec(db.handle(), "SELECT 1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

std::string database_error_text(const sqlite::Error& error) {
  return "error returned from database: (code: " + std::to_string(error.extended_code()) + ") " +
         error.what();
}

Connection::Connection(sqlite::Database db, std::size_t cache_capacity)
    : db_(std::move(db)), capacity_(cache_capacity) {}

// Returns the first statement of `sql`, reset and without bindings, or null when the text holds
// none. The list is in order of last use and its nodes never move, so the iterators in index_
// survive the splice; the pointer stays valid until a later call evicts the entry.
sqlite::Statement* Connection::cached(std::string_view sql, std::size_t& consumed) {
  if (auto hit = index_.find(sql); hit != index_.end()) {
    entries_.splice(entries_.begin(), entries_, hit->second);
  } else {
    std::string_view rest;
    // Stored before preparing, so that `rest` points into the entry's own copy. `consumed` is a
    // length and so fits any equal text: 18 characters with 9 left give 9.
    entries_.push_front(Entry{std::string{sql}, std::nullopt, 0});
    try {
      auto& entry = entries_.front();
      entry.statement = db_.prepare_first(entry.sql, rest);
      entry.consumed = entry.sql.size() - rest.size();
    } catch (...) {
      entries_.pop_front();
      throw;
    }
    index_.emplace(entries_.front().sql, entries_.begin());
    while (entries_.size() > capacity_) {
      index_.erase(entries_.back().sql);
      entries_.pop_back();
    }
  }
  auto& statement = entries_.front().statement;
  consumed = entries_.front().consumed;
  if (!statement) return nullptr;
  statement->reset();
  sqlite3_clear_bindings(statement->handle());
  return &*statement;
}

Pool::Lease::~Lease() {
  if (connection_) pool_->give_back(std::move(connection_));
}

std::expected<std::shared_ptr<Pool>, std::string> Pool::open(std::filesystem::path file,
                                                             PoolSettings settings,
                                                             std::optional<FileIdentity> expected) {
  std::shared_ptr<Pool> pool{new Pool(std::move(file), settings)};
  pool->identity_ = expected ? expected : file_identity(pool->file_);
  auto first = pool->connect();
  if (!first) return std::unexpected(first.error());
  pool->idle_.push_back(std::move(*first));
  // The thread gets a raw pointer, as a shared one would keep the pool from ever being destroyed.
  Pool* raw = pool.get();
  pool->reaper_ = std::jthread{[raw](std::stop_token stop) { raw->reap(std::move(stop)); }};
  return pool;
}

Pool::~Pool() = default;

std::expected<std::unique_ptr<Connection>, std::string> Pool::connect() const {
  if (file_moved()) return std::unexpected(moved_database_text(file_));
  try {
    // Without the create flag a missing file is an error, not a new empty database. NOMUTEX needs
    // a connection to be used by one thread at a time, which lending it to a single lease provides
    // for.
    auto db = sqlite::Database::open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    // The path may have changed between the look and the open.
    if (db.has_moved() || file_moved()) return std::unexpected(moved_database_text(file_));
    db.busy_timeout(settings_.busy_timeout_ms);
    // SQLite keeps this setting per connection, so each new one needs it.
    db.exec("PRAGMA foreign_keys = ON");
    return std::make_unique<Connection>(std::move(db), settings_.statement_cache);
  } catch (const sqlite::Error& e) {
    return std::unexpected(database_error_text(e));
  }
}

bool Pool::file_moved() const {
  return identity_ && file_identity(file_) != identity_;
}

std::expected<Pool::Lease, std::string> Pool::acquire() {
  const auto deadline = Clock::now() + settings_.acquire_timeout;
  std::unique_lock lock{mutex_};
  for (;;) {
    if (closed_) return std::unexpected(std::string{closed_text});
    // Connections idle past the limit are closed rather than handed out.
    const auto now = Clock::now();
    std::erase_if(idle_, [&](const std::unique_ptr<Connection>& c) {
      return now - c->last_returned >= settings_.idle_timeout;
    });
    while (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      if (alive(connection->db())) {
        ++in_use_;
        return Lease{shared_from_this(), std::move(connection)};
      }
    }
    if (in_use_ + opening_ < settings_.max_connections) {
      // Counting the opening while unlocked keeps other threads within max_connections: at a limit
      // of 2 with one lent and one opening, a third caller waits.
      ++opening_;
      lock.unlock();
      auto connection = connect();
      lock.lock();
      --opening_;
      if (!connection) {
        changed_.notify_all();
        return std::unexpected(connection.error());
      }
      if (closed_) return std::unexpected(std::string{closed_text});
      ++in_use_;
      return Lease{shared_from_this(), std::move(*connection)};
    }
    // Reaching the deadline is a failure only when there is still no idle connection and no free
    // slot; otherwise the loop goes round again to take it.
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout &&
        Clock::now() >= deadline) {
      if (closed_) return std::unexpected(std::string{closed_text});
      if (idle_.empty() && in_use_ + opening_ >= settings_.max_connections) {
        return std::unexpected(std::string{timed_out_text});
      }
    }
  }
}

void Pool::give_back(std::unique_ptr<Connection> connection) {
  // A transaction left open by a statement (a "BEGIN") must not leak into whatever
  // command takes this connection next.
  bool keep = true;
  if (connection->db().in_transaction()) {
    keep =
        sqlite3_exec(connection->db().handle(), "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  const auto now = Clock::now();
  if (now - connection->created() >= settings_.max_lifetime) keep = false;
  connection->last_returned = now;
  {
    std::lock_guard lock{mutex_};
    --in_use_;
    if (keep && !closed_) {
      idle_.push_back(std::move(connection));
      connection = nullptr;
    }
  }
  changed_.notify_all();
  // A dropped connection closes here, outside the lock.
}

void Pool::reap(std::stop_token stop) {
  std::unique_lock lock{mutex_};
  while (!stop.stop_requested()) {
    const auto now = Clock::now();
    std::vector<std::unique_ptr<Connection>> expired;
    auto next = now + settings_.idle_timeout;
    for (auto it = idle_.begin(); it != idle_.end();) {
      const auto expiry = (*it)->last_returned + settings_.idle_timeout;
      if (expiry <= now) {
        expired.push_back(std::move(*it));
        it = idle_.erase(it);
      } else {
        next = std::min(next, expiry);
        ++it;
      }
    }
    if (!expired.empty()) {
      lock.unlock();
      expired.clear();  // closes them outside the lock
      lock.lock();
    }
    // The predicate is never true, so this ends only at `next` or on a stop request. With an idle
    // limit of 10 s and connections returned 4 s and 7 s ago, it sleeps for 3 s.
    reaper_wake_.wait_until(lock, stop, next, [] { return false; });
  }
}

void Pool::close() {
  std::vector<std::unique_ptr<Connection>> closing;
  {
    std::unique_lock lock{mutex_};
    closed_ = true;
    changed_.notify_all();
    // Lent connections are waited for without a time limit, so a thread that holds a lease must
    // not call this. `closing` outlives the lock, so the idle connections close after its release.
    changed_.wait(lock, [this] { return in_use_ == 0 && opening_ == 0; });
    closing.swap(idle_);
  }
}

std::size_t Pool::open_connections() const {
  std::lock_guard lock{mutex_};
  return idle_.size() + in_use_;
}

}  // namespace vantrel::host::sql
