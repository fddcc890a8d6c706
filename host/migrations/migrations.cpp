/*
 * Lists the local database's schema changes, copying each embedded SQL text into a string of its
 * own; versions run from 1 to 4, all of the up kind.
 */
#include "migrations/migrations.hpp"

#include "migrations/embedded_migration_texts.hpp"

namespace vantrel::host {

std::vector<SchemaMigration> local_db_migrations() {
  return {
      {1, "create_initial_tables", std::string{embedded::migration_0001}, MigrationKind::up},
      {2, "add_description_to_tasks", std::string{embedded::migration_0002}, MigrationKind::up},
      {3, "add_tag_to_projects", std::string{embedded::migration_0003}, MigrationKind::up},
      {4, "add_data_owner", std::string{embedded::migration_0004}, MigrationKind::up},
  };
}

}  // namespace vantrel::host
