/*
 * Turns the arguments into either the settings to run with or a finished exit holding its texts
 * and code; nothing is printed here. The parser walks the arguments from left to right and the
 * first help request or error ends it, so later arguments are then not looked at. Small helpers
 * build the help and error texts from shared pieces, and a text similarity score supplies the tip
 * for a mistyped long option.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <vector>

#include "vantrel/utf8.hpp"

namespace vantrel::mcp_cli {

namespace {

constexpr std::string_view about =
    "MCP server for Vantrel - exposes local task/project data to AI agents";
constexpr std::string_view db_path_help =
    "Explicit path to the SQLite database file. If not provided, uses the default Vantrel app "
    "data location";
// Shared by the help text and the errors about this option, so they name it alike. The help line
// for -h is padded by hand to this length: both descriptions start after 27 characters.
constexpr std::string_view db_path_shown = "--db-path <DB_PATH>";

std::string program_name(std::string_view program) {
  // "/usr/bin/tool" gives "tool"; an empty program or one ending in "/" leaves no name and falls
  // back to the fixed one.
  const auto slash = program.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
  return name.empty() ? std::string("vantrel-mcp") : std::string(name);
}

std::string usage_line(std::string_view program) {
  return "Usage: " + program_name(program) + " [OPTIONS]";
}

std::string help_text(std::string_view program) {
  std::string text;
  text.append(about).append("\n\n");
  text.append(usage_line(program)).append("\n\n");
  text.append("Options:\n");
  text.append("      ").append(db_path_shown).append("  ").append(db_path_help).append("\n");
  text.append("  -h, --help               Print help\n");
  return text;
}

CliExit usage_error(std::string_view program, const std::string& message,
                    const std::optional<std::string>& tip = std::nullopt) {
  std::string text = "error: " + message + "\n";
  if (tip) text.append("\n  tip: ").append(*tip).append("\n");
  text.append("\n").append(usage_line(program)).append("\n\n");
  text.append("For more information, try '--help'.\n");
  return CliExit{2, "", text};
}

std::optional<std::string> similar_option(std::string_view name) {
  constexpr std::string_view known[] = {"db-path", "help"};
  // A candidate must score above 0.7 and beat the best so far, so a tie keeps the earlier one.
  // "hlp" against "help" matches 3 bytes: (3/3 + 3/4 + 3/3) / 3 is about 0.92, which gives a tip.
  double best = 0.7;
  std::optional<std::string> found;
  for (std::string_view candidate : known) {
    const double score = jaro_similarity(name, candidate);
    if (score > best) {
      best = score;
      found = "a similar argument exists: '--" + std::string(candidate) + "'";
    }
  }
  return found;
}

}  // namespace

double jaro_similarity(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  const std::size_t longest = std::max(a.size(), b.size());
  // How far apart two equal bytes may stand and still match. The test keeps the unsigned
  // subtraction from wrapping when the longer text has one byte.
  const std::size_t range = longest / 2 > 0 ? longest / 2 - 1 : 0;
  std::vector<bool> a_matched(a.size()), b_matched(b.size());
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t low = i > range ? i - range : 0;
    const std::size_t high = std::min(b.size(), i + range + 1);
    for (std::size_t j = low; j < high; ++j) {
      if (!b_matched[j] && a[i] == b[j]) {
        a_matched[i] = b_matched[j] = true;
        ++matches;
        break;
      }
    }
  }
  // Without a match the formula below would divide by zero.
  if (matches == 0) return 0.0;
  std::size_t half_transpositions = 0;
  std::size_t j = 0;
  // Walks the matched bytes of both texts in step. Each match marked one byte on either side, so j
  // finds a partner before it runs past b.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a_matched[i]) continue;
    while (!b_matched[j]) ++j;
    if (a[i] != b[j]) ++half_transpositions;
    ++j;
  }
  const double m = static_cast<double>(matches);
  // Two matched places that differ make one transposition, with integer division rounding down:
  // "abcd" and "abdc" differ at two, so t is 1 and the score is (1 + 1 + 3/4) / 3.
  const double t = static_cast<double>(half_transpositions / 2);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) /
         3.0;
}

std::variant<Cli, CliExit> parse_command_line(std::string_view program,
                                              std::span<const std::string> args) {
  Cli cli;
  bool only_positionals = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Comes before any use of the argument, since the errors below quote it.
    if (!is_valid_utf8(arg)) {
      return usage_error(program, "invalid UTF-8 was detected in one or more arguments");
    }
    // No positional arguments exist, so an empty argument and a lone "-" are refused here. After
    // "--" everything is refused, even a second "--"; it is accepted only as the last argument.
    if (only_positionals || arg == "-" || !arg.starts_with("-")) {
      return usage_error(program, "unexpected argument '" + arg + "' found");
    }
    if (arg == "--") {
      only_positionals = true;
      continue;
    }
    if (arg.starts_with("--")) {
      const std::string_view body = std::string_view(arg).substr(2);
      const auto equals = body.find('=');
      // Splits at the first "=", so "--db-path=a=b" has the value "a=b". "--db-path=" gives an
      // empty value, which still counts as supplied.
      const std::string_view name = body.substr(0, equals);
      std::optional<std::string> inline_value;
      if (equals != std::string_view::npos) inline_value = std::string(body.substr(equals + 1));
      if (name == "help") {
        if (inline_value) {
          return usage_error(program, "unexpected value '" + *inline_value +
                                          "' for '--help' found; no more were expected");
        }
        return CliExit{0, help_text(program), ""};
      }
      if (name == "db-path") {
        // Tested before the value is looked for, so a repeated option is reported as such even
        // when its value is missing too.
        if (cli.db_path) {
          return usage_error(program, "the argument '" + std::string(db_path_shown) +
                                          "' cannot be used multiple times");
        }
        if (!inline_value) {
          // A following argument that looks like an option is not taken as the value.
          const bool has_value =
              i + 1 < args.size() && (!args[i + 1].starts_with("-") || args[i + 1] == "-");
          if (!has_value) {
            return usage_error(program, "a value is required for '" + std::string(db_path_shown) +
                                            "' but none was supplied");
          }
          // This argument is consumed by the increment below, so the check at the top of the loop
          // does not see it.
          if (!is_valid_utf8(args[i + 1])) {
            return usage_error(program, "invalid UTF-8 was detected in one or more arguments");
          }
          inline_value = args[++i];
        }
        cli.db_path = std::move(inline_value);
        continue;
      }
      return usage_error(program, "unexpected argument '--" + std::string(name) + "' found",
                         similar_option(name));
    }
    // A cluster of short flags: only -h exists.
    for (const char flag : std::string_view(arg).substr(1)) {
      // The first letter decides: "-hx" prints the help and "-xh" is refused for "x".
      if (flag == 'h') return CliExit{0, help_text(program), ""};
      return usage_error(program, "unexpected argument '-" + std::string(1, flag) + "' found");
    }
  }
  return cli;
}

}  // namespace vantrel::mcp_cli
