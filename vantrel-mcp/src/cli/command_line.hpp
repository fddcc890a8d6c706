#pragma once

// The command line of vantrel-mcp: one optional option, --db-path, and the help option. The
// help and error texts are fixed byte for byte, so the parser is written by hand.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vantrel::mcp_cli {

struct Cli {
  std::optional<std::string> db_path;  // passed on unchanged, an empty text included
};

// The process ends instead of running: what to print on each stream and the exit code
// (0 for help, 2 for a command line that is not accepted).
struct CliExit {
  int code;
  std::string out;
  std::string err;
};

// `program` is the first command-line element; its file-name part names the program in the
// usage line. `args` are the arguments after it.
std::variant<Cli, CliExit> parse_command_line(std::string_view program,
                                              std::span<const std::string> args);

// The similarity of two texts by the Jaro measure, 0 to 1; used to suggest an option name.
double jaro_similarity(std::string_view a, std::string_view b);

}  // namespace vantrel::mcp_cli
