/*
 * Brings a database's schema up to date by running the pending `up` migrations in the order the
 * caller gives them. apply_migrations creates the bookkeeping table, refuses if a row is marked
 * unsuccessful or names an unknown version, then compares checksums of recorded migrations and
 * hands the others to apply_one. The bookkeeping row is the shared state: it is written in the
 * same transaction as the migration's SQL, so the two are committed together. Refusals and SQLite
 * errors come back as text.
 */
#include "migrations/migrator.hpp"

#include <openssl/evp.h>

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace vantrel::host {
namespace {

using Checksum = std::string;  // 48 raw bytes

// Replaces each `{t}` with the table name, since SQL parameters can stand for values but not for
// identifiers. Text without a mark is copied unchanged.
std::string table_sql(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    auto mark = text.find("{t}", at);
    if (mark == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, mark - at)).append(migrations_table);
    // Skips the three characters of `{t}`. When the mark ends the text, `at` equals the size and
    // the loop stops.
    at = mark + 3;
  }
  return out;
}

struct Recorded {
  Checksum checksum;
  bool success;
};

// An empty result means the version has no row, which apply_one takes as permission to run it.
std::optional<Recorded> read_row(sqlite::Database& db, std::int64_t version) {
  auto stmt = db.prepare(table_sql("SELECT checksum, success FROM {t} WHERE version = ?1"));
  stmt.bind(1, version);
  if (!stmt.step()) return std::nullopt;
  auto blob = stmt.column_blob(0);
  return Recorded{Checksum(blob.begin(), blob.end()), stmt.column_int64(1) != 0};
}

std::string modified_text(std::int64_t version) {
  return "migration " + std::to_string(version) + " was previously applied but has been modified";
}

std::string partial_text(std::int64_t version) {
  return "migration " + std::to_string(version) +
         " is partially applied; fix and remove row from `" + std::string{migrations_table} +
         "` table";
}

// Applies one migration. Another program may have applied it since the first read, so
// its row is read again under the write lock before anything runs.
std::expected<void, std::string> apply_one(sqlite::Database& db, const SchemaMigration& m,
                                           const Checksum& checksum) {
  // Taken before the lock is requested, so the recorded time includes waiting for another writer
  // as well as the commit.
  auto started = std::chrono::steady_clock::now();
  {
    sqlite::Transaction tx{db, sqlite::BeginMode::Immediate};
    if (auto row = read_row(db, m.version)) {
      if (!row->success) return std::unexpected(partial_text(m.version));
      if (row->checksum != checksum) return std::unexpected(modified_text(m.version));
      // The other program applied the same text, so there is nothing left to do and this counts as
      // success.
      return {};
    }
    try {
      db.exec(m.sql);
      // execution_time starts at -1 because the duration is not known until the commit is done. A
      // row keeps -1 if the program stops between the commit and the update below.
      auto insert = db.prepare(
          table_sql("INSERT INTO {t} (version, description, success, checksum, execution_time) "
                    "VALUES (?1, ?2, TRUE, ?3, -1)"));
      insert.bind(1, m.version).bind(2, std::string_view{m.description});
      insert.bind_blob(3,
                       {reinterpret_cast<const unsigned char*>(checksum.data()), checksum.size()});
      insert.step();
    } catch (const sqlite::Error& e) {
      // Returning here skips the commit, and the version in the text tells the caller which
      // migration failed.
      return std::unexpected("while executing migration " + std::to_string(m.version) + ": " +
                             e.what());
    }
    tx.commit();
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now() - started)
                     .count();
  // Runs after the transaction, so an error here reaches the catch in apply_migrations while the
  // migration itself stays applied.
  auto update = db.prepare(table_sql("UPDATE {t} SET execution_time = ?1 WHERE version = ?2"));
  update.bind(1, static_cast<std::int64_t>(elapsed)).bind(2, m.version);
  update.step();
  return {};
}

}  // namespace

std::string migration_checksum(std::string_view sql) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(sql.data(), sql.size(), digest, &size, EVP_sha384(), nullptr);
  // Built with an explicit length because the raw digest may contain zero bytes, which would end a
  // C string early.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::expected<void, std::string> apply_migrations(sqlite::Database& db,
                                                  std::span<const SchemaMigration> migrations) {
  try {
    std::vector<const SchemaMigration*> up;
    for (const auto& m : migrations)
      if (m.kind == MigrationKind::up) up.push_back(&m);

    {
      // Under the write lock, so two programs creating it at once wait for each other
      // instead of one of them failing on a lock upgrade.
      sqlite::Transaction tx{db, sqlite::BeginMode::Immediate};
      db.exec(
          table_sql("CREATE TABLE IF NOT EXISTS {t} (\n"
                    "    version BIGINT PRIMARY KEY,\n"
                    "    description TEXT NOT NULL,\n"
                    "    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
                    "    success BOOLEAN NOT NULL,\n"
                    "    checksum BLOB NOT NULL,\n"
                    "    execution_time BIGINT NOT NULL\n"
                    ");"));
      tx.commit();
    }

    // Checked before anything runs: one unsuccessful row blocks all migrations, and the lowest
    // such version is reported.
    auto partial = db.prepare(
        table_sql("SELECT version FROM {t} WHERE success = false ORDER BY version LIMIT 1"));
    if (partial.step()) return std::unexpected(partial_text(partial.column_int64(0)));

    std::map<std::int64_t, Checksum> recorded;
    auto rows = db.prepare(table_sql("SELECT version, checksum FROM {t} ORDER BY version"));
    while (rows.step()) {
      auto blob = rows.column_blob(1);
      recorded.emplace(rows.column_int64(0), Checksum(blob.begin(), blob.end()));
    }

    // With versions 1, 2 and 3 recorded but only 1 and 3 supplied, this refuses with version 2
    // before any pending migration runs.
    for (const auto& [version, checksum] : recorded) {
      bool known = false;
      for (const auto* m : up) known = known || m->version == version;
      if (!known)
        return std::unexpected("migration " + std::to_string(version) +
                               " was previously applied but is missing in the resolved migrations");
    }

    for (const auto* m : up) {
      auto checksum = migration_checksum(m->sql);
      // `recorded` is a snapshot and is not updated in this loop. If a new version is listed
      // twice, the second one also goes to apply_one, which finds the fresh row and compares
      // checksums there.
      if (auto found = recorded.find(m->version); found != recorded.end()) {
        if (found->second != checksum) return std::unexpected(modified_text(m->version));
        continue;
      }
      if (auto applied = apply_one(db, *m, checksum); !applied) return applied;
    }
    return {};
  } catch (const sqlite::Error& e) {
    return std::unexpected(std::string{e.what()});
  }
}

}  // namespace vantrel::host
