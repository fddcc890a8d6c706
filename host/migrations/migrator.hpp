#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "migrations/migrations.hpp"
#include "vantrel/sqlite.hpp"

namespace vantrel::host {

// Name of the table that records applied migrations. Files recognise their applied
// migrations only under this name, so it never changes.
inline constexpr std::string_view migrations_table = "_schema_migrations";

// Applies every `up` migration that the file has not recorded, each in its own
// BEGIN IMMEDIATE transaction with its bookkeeping row. Stops at the first refusal or
// failure and returns its text; migrations committed before it stay applied.
std::expected<void, std::string> apply_migrations(sqlite::Database& db,
                                                  std::span<const SchemaMigration> migrations);

// SHA-384 of a migration text, taken over its exact bytes.
std::string migration_checksum(std::string_view sql);

}  // namespace vantrel::host
