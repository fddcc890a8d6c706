#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::host {

enum class MigrationKind : std::uint8_t { up = 0, down = 1 };

// One schema migration as the host hands it to the SQL bridge.
struct SchemaMigration {
  std::int64_t version;
  std::string description;
  std::string sql;
  MigrationKind kind;
};

// The local database's migrations in ascending version order. Their texts are
// checksummed into every migrated file, so they are embedded byte for byte from the
// .sql files beside this header.
std::vector<SchemaMigration> local_db_migrations();

}  // namespace vantrel::host
