// Test helper: creates (when missing) and migrates a database file through the SQL
// bridge's own set-up, exactly as the desktop program does at start-up, so tests across
// the project get real files and races between programs starting together go through
// the product's create path.
// Usage: vantrel-test-migrate PATH
#include <cstdio>
#include <filesystem>

#include "migrations/migrations.hpp"
#include "plugins/sql/bridge.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantrel-test-migrate PATH\n");
    return 2;
  }
  const auto file = std::filesystem::absolute(argv[1]);
  const std::string connection = "sqlite:" + file.string();
  vantrel::host::sql::Bridge bridge{
      {.data_folder = [folder = file.parent_path()] { return std::optional{folder}; }, .pool = {}}};
  bridge.add_migrations(connection, vantrel::host::local_db_migrations());
  auto set_up = bridge.set_up(nlohmann::ordered_json{{"preload", {connection}}});
  if (!set_up) {
    std::fprintf(stderr, "%s\n", set_up.error().c_str());
    return 1;
  }
  (void)bridge.close(std::nullopt);
  return 0;
}
