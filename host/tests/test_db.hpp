#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "migrations/migrator.hpp"

namespace vantrel::host::testing {

// A fresh temporary folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The permission bits of a file or folder; 07777 (matching no rights) when it is missing.
inline mode_t file_rights(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 07777;
}

inline sqlite::Database open_db(const std::filesystem::path& file) {
  auto db = sqlite::Database::open(file);
  db.busy_timeout(5000);
  db.exec("PRAGMA foreign_keys = ON");
  return db;
}

inline std::string scalar_text(sqlite::Database& db, const std::string& sql) {
  auto stmt = db.prepare(sql);
  return stmt.step() ? stmt.column_text(0) : std::string{"<no row>"};
}

inline std::int64_t scalar_int(sqlite::Database& db, const std::string& sql) {
  auto stmt = db.prepare(sql);
  return stmt.step() ? stmt.column_int64(0) : -999;
}

}  // namespace vantrel::host::testing
