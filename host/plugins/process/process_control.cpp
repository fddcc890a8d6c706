/*
 * Captures how the program was started and uses that to start it again before ending the current
 * one.
 */
#include "process/process_control.hpp"

namespace vantrel::process {

ProgramIdentity current_program(int argc, const char* const* argv) {
  ProgramIdentity identity;
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    identity.executable = self;
  } else if (argc > 0) {
    // argv[0] may be relative, so it is fixed against the working folder of this moment: ./app
    // started in /opt becomes /opt/./app.
    identity.executable = std::filesystem::absolute(argv[0], error);
  }
  for (int i = 1; i < argc; ++i) identity.arguments.emplace_back(argv[i]);
  return identity;
}

ProcessControl::ProcessControl(ProgramIdentity program, Launcher launcher,
                               std::function<void(int)> exit_program)
    : program_(std::move(program)),
      launcher_(std::move(launcher)),
      exit_program_(std::move(exit_program)) {}

void ProcessControl::exit(int code) {
  exit_program_(code);
}

std::expected<void, std::string> ProcessControl::restart() {
  // Ending first would leave nothing running when the launch fails.
  if (auto started = launcher_(program_.executable, program_.arguments); !started)
    return std::unexpected(started.error());
  exit_program_(0);
  return {};
}

}  // namespace vantrel::process
