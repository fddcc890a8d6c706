#include "vantrel/database_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "vantrel/private_files.hpp"
#include "vantrel/sqlite.hpp"

namespace vantrel {
namespace {

std::string duration_text(std::chrono::milliseconds span) {
  const auto ms = span.count();
  if (ms % 1000 != 0) return std::to_string(ms) + " ms";
  return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

// Holds an exclusive flock on the folder that holds the database file, so that
// processes setting up the same file take turns. SQLite's busy handler cannot order
// them: switching a new file to WAL can answer "database is locked" at once while
// another process does the same. The lock is on the folder, not on the database file:
// closing a descriptor of the database file would drop the POSIX locks that SQLite
// connections of this process hold on it. Where the folder cannot be opened or locked,
// set-up goes on without the lock.
//
// The wait is bounded: a process that hangs while holding the lock must not keep every
// later start waiting without a word. The lock is tried without blocking, with short
// pauses that grow to a few tens of milliseconds; a blocking flock broken by a timer
// signal would need a process-wide signal handler.
class FolderTurn {
 public:
  FolderTurn(const std::filesystem::path& folder, std::chrono::milliseconds limit)
      : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::chrono::milliseconds pause{1};
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return;
      const auto now = Clock::now();
      if (now >= deadline) {
        ::close(fd_);
        throw FolderLockTimeout("timed out after " + duration_text(limit) +
                                " waiting for another process to release the lock on the data "
                                "folder " +
                                (folder.empty() ? std::string{"."} : folder.string()));
      }
      std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }
  }
  ~FolderTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;

 private:
  int fd_;
};

}  // namespace

void prepare_wal_database_file(const std::filesystem::path& file, int busy_timeout_ms,
                               std::chrono::milliseconds lock_limit) {
  const FolderTurn turn{file.parent_path(), lock_limit};
  create_private_file(file);
  auto db = sqlite::Database::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // A process already past set-up may be writing to the file: wait for it rather
  // than fail at once.
  db.busy_timeout(busy_timeout_ms);
  // A file without pages is new, whoever created it: every program that creates the
  // file comes through here, in turn, and switches it to WAL before writing to it, so
  // nothing was written in another mode and no other set-up is touching it now.
  auto pages = db.prepare("PRAGMA page_count");
  const bool is_new = pages.step() && pages.column_int64(0) == 0;
  pages.reset();
  if (!is_new) return;
  // Where the file system cannot hold a WAL file SQLite keeps the old mode and says
  // so; the file still works, only with coarser locking, as before.
  db.exec("PRAGMA journal_mode = WAL");
}

std::optional<FileIdentity> file_identity(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::string moved_database_text(const std::filesystem::path& file) {
  return "The database file " + file.string() + " was removed or replaced after it was opened";
}

std::string moved_database_write_text(const std::filesystem::path& file) {
  return moved_database_text(file) + "; the change was not saved";
}

}  // namespace vantrel
