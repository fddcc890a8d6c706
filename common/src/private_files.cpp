/*
 * Creates folders and files with exact owner-only rights, setting the mode again after creation
 * because the umask may have cleared bits of it.
 */
#include "vantrel/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vantrel {

std::error_code create_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path partial;
  for (const auto& part : folder) {
    // For "/a/b" this runs through "/", "/a" and "/a/b".
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      // mkdir applied the umask, which may only narrow 0700; chmod states it exactly.
      ::chmod(partial.c_str(), 0700);
    } else if (errno != EEXIST) {
      return {errno, std::generic_category()};
    }
  }
  std::error_code ec;
  // EEXIST also comes from a plain file at that path, so the final result is checked here.
  if (!std::filesystem::is_directory(folder, ec) && !ec)
    ec = std::make_error_code(std::errc::not_a_directory);
  return ec;
}

void create_private_file(const std::filesystem::path& file) {
  // O_EXCL fails on an existing file, so only a file created here gets its rights set.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::fchmod(fd, 0600);
    ::close(fd);
  }
}

OwnerOnlyUmask::OwnerOnlyUmask() : previous_(::umask(077)) {}

OwnerOnlyUmask::~OwnerOnlyUmask() {
  ::umask(previous_);
}

}  // namespace vantrel
