#pragma once

// Files and folders only their owner may read: the planner's data folder and database
// hold notes, client addresses and unsent changes.

#include <sys/types.h>

#include <filesystem>
#include <system_error>

namespace vantrel {

// Creates `folder` and any missing parents with rights 0700, whatever the umask. Folders
// that already exist keep their rights (a user may have opened them on purpose). Another
// process creating the same folders at the same moment is no error.
std::error_code create_private_folder(const std::filesystem::path& folder);

// Creates `file` empty with rights 0600 when it is missing; an existing file is left as
// it is. Failures are ignored here: the open that follows reports them in its own words.
void create_private_file(const std::filesystem::path& file);

// Narrows the process umask to owner-only for its lifetime. The umask belongs to the
// whole process: use it only while no other thread creates files or changes the umask.
class OwnerOnlyUmask {
 public:
  OwnerOnlyUmask();
  ~OwnerOnlyUmask();
  OwnerOnlyUmask(const OwnerOnlyUmask&) = delete;
  OwnerOnlyUmask& operator=(const OwnerOnlyUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace vantrel
