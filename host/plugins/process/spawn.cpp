#include "process/spawn.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace vantrel::process {

std::expected<void, std::string> spawn_detached(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments) {
  std::vector<std::string> storage;
  storage.reserve(arguments.size() + 1);
  storage.push_back(program.string());
  storage.insert(storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  bool search = program.string().find('/') == std::string::npos;
  // glibc's posix_spawn reports a failed exec as its result, so a missing or
  // non-executable program is an error here rather than a silent child exit.
  int rc = search ? ::posix_spawnp(&pid, storage[0].c_str(), nullptr, nullptr, argv.data(), environ)
                  : ::posix_spawn(&pid, storage[0].c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0)
    return std::unexpected("cannot start " + program.string() + ": " + std::strerror(rc));
  // Reap the child whenever it ends so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace vantrel::process
