/*
 * Checks that new data folders and database files are open to their owner alone, that existing
 * ones keep their rights and journal mode, and that waiting for the folder lock ends in time. Each
 * test works in its own temporary folder on the real file system and reads the results back
 * through stat, SQLite and flock.
 */
#include "vantrel/private_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "vantrel/database_file.hpp"
#include "vantrel/sqlite.hpp"

namespace vantrel {
namespace {

// Keeps just the nine permission bits. The failure value 07777 has higher bits set, so it cannot
// equal a masked result.
mode_t rights(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 07777;  // no such file: never a match
  return info.st_mode & 0777;
}

// The umask belongs to the whole process, so it must be put back or later tests would run under
// it.
struct ScopedUmask {
  explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous); }
  mode_t previous;
};

class PrivateFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so it needs a writable string rather than a
    // literal.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrel-private-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PrivateFiles, NewFoldersAndFilesAreOwnerOnlyWhateverTheUmask) {
  // 0277 is the hard case: a plain mkdir with 0700 would yield 0500, and an ordinary user could
  // then create nothing inside. The folder names are the masks in decimal, so 022 gives "18".
  for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    ScopedUmask umask{mask};
    const auto folder = dir_ / std::to_string(mask) / "share" / "com.user.vantrel";
    // The result converts to true on failure, so ASSERT_FALSE demands success.
    ASSERT_FALSE(create_private_folder(folder));
    EXPECT_EQ(rights(folder), 0700u);
    // The folders made on the way down must be private too, not just the last one.
    EXPECT_EQ(rights(folder.parent_path()), 0700u);
    create_private_file(folder / "notes");
    EXPECT_EQ(rights(folder / "notes"), 0600u);
  }
}

TEST_F(PrivateFiles, ExistingRightsAreNeitherWidenedNorNarrowed) {
  const auto folder = dir_ / "shared";
  std::filesystem::create_directory(folder);
  ::chmod(folder.c_str(), 0755);
  { std::ofstream{folder / "open.db"} << "x"; }
  ::chmod((folder / "open.db").c_str(), 0644);
  { std::ofstream{folder / "closed.db"} << "x"; }
  ::chmod((folder / "closed.db").c_str(), 0400);

  // With no umask bits in force, the rights checked below cannot be owed to the umask. The files
  // were given their exact modes by chmod beforehand.
  ScopedUmask umask{0};
  EXPECT_FALSE(create_private_folder(folder));
  create_private_file(folder / "open.db");
  create_private_file(folder / "closed.db");
  EXPECT_EQ(rights(folder), 0755u);
  EXPECT_EQ(rights(folder / "open.db"), 0644u);
  EXPECT_EQ(rights(folder / "closed.db"), 0400u);
}

TEST_F(PrivateFiles, AFileInThePlaceOfAFolderIsAnError) {
  { std::ofstream{dir_ / "plain"} << "x"; }
  // The first call meets a file at the path itself, the second meets it as a parent. Both must
  // report an error.
  EXPECT_TRUE(create_private_folder(dir_ / "plain"));
  EXPECT_TRUE(create_private_folder(dir_ / "plain" / "below"));
}

TEST_F(PrivateFiles, ANewDatabaseIsWalAndItsCompanionFilesAreOwnerOnly) {
  ScopedUmask umask{0};
  const auto file = dir_ / "vantrel.db";
  prepare_wal_database_file(file, 5000);
  // The flags lack SQLITE_OPEN_CREATE, so this open succeeds only if the preparation has already
  // made the file.
  auto db = sqlite::Database::open(file, SQLITE_OPEN_READWRITE);
  // The write makes SQLite create the -wal and -shm files. They are checked while db is still
  // open, since closing the last connection normally removes them.
  db.exec("CREATE TABLE t (v TEXT)");
  auto mode = db.prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  EXPECT_EQ(mode.column_text(0), "wal");
  for (const char* name : {"vantrel.db", "vantrel.db-wal", "vantrel.db-shm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(rights(dir_ / name), 0600u);
  }
}

TEST_F(PrivateFiles, AnExistingDatabaseKeepsItsJournalMode) {
  const auto file = dir_ / "kept.db";
  {
    auto db = sqlite::Database::open(file);
    db.exec("CREATE TABLE t (v TEXT)");
  }
  prepare_wal_database_file(file, 5000);
  auto db = sqlite::Database::open(file, SQLITE_OPEN_READWRITE);
  auto mode = db.prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  // "delete" is SQLite's default mode, which the file had before the preparation ran on it.
  EXPECT_EQ(mode.column_text(0), "delete");
}

// A start that hangs while it holds the data folder's lock does not keep the next start
// waiting for ever: the wait ends at its bound with a message naming the folder, and
// nothing is created meanwhile. A lock given up within the bound is waited for.
TEST_F(PrivateFiles, TheWaitForTheDataFoldersLockIsBounded) {
  using namespace std::chrono_literals;
  const auto folder = dir_ / "com.user.vantrel";
  ASSERT_FALSE(create_private_folder(folder));
  // A lock taken through another open description of the folder is another holder, as a
  // second process's would be.
  const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  const auto began = std::chrono::steady_clock::now();
  try {
    prepare_wal_database_file(folder / "vantrel.db", 5000, 300ms);
    ADD_FAILURE() << "the folder was taken while another holder had it";
  } catch (const FolderLockTimeout& e) {
    EXPECT_EQ(std::string{e.what()},
              "timed out after 300 ms waiting for another process to release the lock on the "
              "data folder " +
                  folder.string());
  }
  EXPECT_GE(std::chrono::steady_clock::now() - began, 300ms);
  EXPECT_FALSE(std::filesystem::exists(folder / "vantrel.db"));

  // Closing the only descriptor of that open description drops the flock after about 100 ms, well
  // inside the 30 s bound. The jthread joins when the test ends.
  std::jthread releaser{[held] {
    std::this_thread::sleep_for(100ms);
    ::close(held);
  }};
  EXPECT_NO_THROW(prepare_wal_database_file(folder / "vantrel.db", 5000, 30s));
  EXPECT_TRUE(std::filesystem::exists(folder / "vantrel.db"));
}

}  // namespace
}  // namespace vantrel
