// Migrating while other processes use the same file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "test_db.hpp"

extern char** environ;

namespace vantrel::host {
namespace {

using testing::TempDir;

struct Finished {
  int exit_code;
  std::string error_output;
};

class MigrateProcess {
 public:
  MigrateProcess(const std::filesystem::path& db, const std::filesystem::path& log) : log_(log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string tool = MIGRATE_TOOL;
    std::string path = db.string();
    char* argv[] = {tool.data(), path.data(), nullptr};
    int rc = posix_spawn(&pid_, tool.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
  }
  Finished wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    std::ifstream in(log_);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
  }

 private:
  pid_t pid_ = -1;
  std::filesystem::path log_;
};

// Another process that holds the write lock of the file, for a while or until released.
class LockHolder {
 public:
  LockHolder(const std::filesystem::path& db, std::optional<std::chrono::milliseconds> hold) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release_[1]);
      auto conn = sqlite::Database::open(db);
      conn.exec("BEGIN EXCLUSIVE");
      char byte = 1;
      (void)!write(ready[1], &byte, 1);
      if (hold)
        std::this_thread::sleep_for(*hold);
      else
        (void)!read(release_[0], &byte, 1);  // returns when the parent closes its end
      conn.exec("COMMIT");
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
  }
  void release() {
    if (release_[1] >= 0) close(release_[1]);
    release_[1] = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  ~LockHolder() { release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

std::string applied_versions(const std::filesystem::path& db_path) {
  auto db = testing::open_db(db_path);
  return testing::scalar_text(db,
                              "SELECT group_concat(version) FROM (SELECT version FROM "
                              "_schema_migrations ORDER BY version)");
}

// Bytes 18 and 19 of the file header: 2 and 2 when the file is in WAL mode.
std::pair<int, int> header_versions(const std::filesystem::path& db_path) {
  std::ifstream in(db_path, std::ios::binary);
  in.seekg(18);
  return {in.get(), in.get()};
}

// Several programs setting up the same new file at the same moment (the helper goes
// through the SQL bridge's create path): every one succeeds, the file ends in WAL, and
// each migration is applied once.
TEST(MigratorLocking, ProcessesStartingTogetherOnANewFileAllSucceed) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    std::vector<MigrateProcess> processes;
    for (int i = 0; i < 4; ++i)
      processes.emplace_back(dir / "vantrel.db", dir.path() / ("log" + std::to_string(i)));
    for (auto& p : processes) {
      auto done = p.wait();
      EXPECT_EQ(done.exit_code, 0) << done.error_output;
    }
    EXPECT_EQ(header_versions(dir / "vantrel.db"), std::make_pair(2, 2));
    EXPECT_EQ(applied_versions(dir / "vantrel.db"), "1,2,3,4");
  }
}

TEST(MigratorLocking, ShortLockIsWaitedOut) {
  TempDir dir;
  {
    auto db = testing::open_db(dir / "vantrel.db");
    db.exec("PRAGMA journal_mode = WAL");
  }
  LockHolder holder{dir / "vantrel.db", std::chrono::milliseconds{1000}};
  auto done = MigrateProcess{dir / "vantrel.db", dir / "log"}.wait();
  EXPECT_EQ(done.exit_code, 0) << done.error_output;
  EXPECT_EQ(applied_versions(dir / "vantrel.db"), "1,2,3,4");
}

TEST(MigratorLocking, LockHeldPastTheBusyTimeoutFailsWithSqlitesMessage) {
  TempDir dir;
  {
    auto db = testing::open_db(dir / "vantrel.db");
    db.exec("PRAGMA journal_mode = WAL");
  }
  {
    LockHolder holder{dir / "vantrel.db", std::nullopt};  // held until the migrator gave up
    auto done = MigrateProcess{dir / "vantrel.db", dir / "log"}.wait();
    holder.release();
    EXPECT_EQ(done.exit_code, 1);
    EXPECT_EQ(done.error_output, "database is locked");
  }
  auto db = testing::open_db(dir / "vantrel.db");
  EXPECT_EQ(testing::scalar_int(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'tasks'"), 0);
}

}  // namespace
}  // namespace vantrel::host
