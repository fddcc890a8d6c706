// Another process holding the write lock: a short hold is waited out, a hold beyond the
// busy timeout fails the change with nothing written.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "store_fixture.hpp"

extern char** environ;

namespace db = vantrel::mcp::db;

namespace {

// The helper process that holds the lock; it lets go when its input is closed.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file) {
    int to_child[2];
    int from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::string program = LOCK_HOLDER;
    std::string path = file.string();
    char* args[] = {program.data(), path.data(), nullptr};
    int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    output_ = from_child[0];
    if (rc != 0) throw std::runtime_error("could not start the lock holder");
  }
  ~LockHolder() {
    release();
    close(output_);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Blocks until the holder reports that it has the lock.
  std::string wait_until_locked() {
    std::string said;
    char c = 0;
    while (read(output_, &c, 1) == 1 && c != '\n') said += c;
    return said;
  }

  // Closes the holder's input, so it commits and ends; returns its exit status.
  int release() {
    if (input_ >= 0) {
      close(input_);
      input_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return exit_code_;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int exit_code_ = -1;
};

class Locking : public db::testing::StoreTest {};

TEST_F(Locking, ShortHoldIsWaitedOut) {
  LockHolder holder{file()};
  ASSERT_EQ(holder.wait_until_locked(), "locked");
  std::thread release_later{[&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the hold being tested
    holder.release();
  }};
  auto task = db::tasks::create(store(), {.title = "After the wait"});
  release_later.join();
  EXPECT_EQ(holder.release(), 0);
  EXPECT_EQ(db::testing::outbox(peer()).size(), 1u);
  EXPECT_EQ(db::tasks::get(store(), task.id)->title, "After the wait");
}

TEST_F(Locking, HoldBeyondTheTimeoutFailsWithNothingWritten) {
  auto goal = db::goals::create(store(), {.title = "Ship"});
  const auto before = db::testing::all_tables_dump(peer());
  LockHolder holder{file()};
  ASSERT_EQ(holder.wait_until_locked(), "locked");
  try {
    db::goals::toggle(store(), goal.id);
    ADD_FAILURE() << "the change went through a held lock";
  } catch (const db::StoreError& e) {
    EXPECT_STREQ(e.what(), "database is locked");
    EXPECT_EQ(e.sqlite_code() & 0xff, SQLITE_BUSY);
  }
  EXPECT_EQ(holder.release(), 0);
  EXPECT_EQ(db::testing::all_tables_dump(peer()), before);
  EXPECT_FALSE(db::goals::get(store(), goal.id)->isCompleted);
}

}  // namespace
