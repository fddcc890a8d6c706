#pragma once

// Starting another program from an argument vector: no shell ever reads the arguments.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vantrel::process {

// Starts `program` with `arguments` (not including the program itself) and does not wait
// for it. A program without a "/" is looked up in PATH. Fails with the system's text when
// the program cannot be started. The child is reaped in the background.
std::expected<void, std::string> spawn_detached(const std::filesystem::path& program,
                                                const std::vector<std::string>& arguments);

// The signature of spawn_detached, so that callers can be given a recording stand-in.
using Launcher = std::function<std::expected<void, std::string>(
    const std::filesystem::path& program, const std::vector<std::string>& arguments)>;

}  // namespace vantrel::process
