#pragma once

// Ending and restarting the program. The restart starts the same program file with the
// same arguments; only when that start succeeds does the current program end.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process/spawn.hpp"

namespace vantrel::process {

struct ProgramIdentity {
  std::filesystem::path executable;
  std::vector<std::string> arguments;  // the command line without the program's path
};

// The running program file (from /proc/self/exe, falling back to argv[0]) and its
// arguments. Taken once at start, before anything can change the working folder.
ProgramIdentity current_program(int argc, const char* const* argv);

class ProcessControl {
 public:
  // `exit_program` runs the clean-up before exit and ends the program with the code.
  ProcessControl(ProgramIdentity program, Launcher launcher, std::function<void(int)> exit_program);

  void exit(int code);
  // Starts the program again; on success ends this one with code 0, otherwise returns the
  // failure and the program keeps running.
  std::expected<void, std::string> restart();

  const ProgramIdentity& program() const { return program_; }

 private:
  ProgramIdentity program_;
  Launcher launcher_;
  std::function<void(int)> exit_program_;
};

}  // namespace vantrel::process
