/*
 * Pins down how the program reads its arguments and words its failures. Parsing returns either the
 * accepted options or an exit value holding a code and the texts for both output streams, so the
 * tests can compare refusals and help without ending the process. The later tests cover the report
 * that prints an error with its causes, and the text similarity measure.
 */
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/error_report.hpp"

namespace vantrel::mcp_cli {
namespace {

// The option's description is a single line of output; the literal is split only in the source.
const std::string help =
    "MCP server for Vantrel - exposes local task/project data to AI agents\n"
    "\n"
    "Usage: vantrel-mcp [OPTIONS]\n"
    "\n"
    "Options:\n"
    "      --db-path <DB_PATH>  Explicit path to the SQLite database file. If not provided, uses "
    "the default Vantrel app data location\n"
    "  -h, --help               Print help\n";

// Builds the whole refusal text. The tip gets its own paragraph, and without one the usage line
// follows the message after one blank line.
std::string usage_error(const std::string& message, const std::string& tip = "") {
  return "error: " + message + "\n" + (tip.empty() ? "" : "\n  tip: " + tip + "\n") +
         "\nUsage: vantrel-mcp [OPTIONS]\n\nFor more information, try '--help'.\n";
}

TEST(CommandLine, AcceptsTheDatabasePath) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> db_path;
  };
  // "--db-path=" gives an empty path, which is not the same as no path. A value that looks like an
  // option, such as --help, is accepted only in the form with "=".
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"--db-path", "/tmp/a.db"}, "/tmp/a.db"},
      {{"--db-path=/tmp/b.db"}, "/tmp/b.db"},
      {{"--db-path="}, ""},
      {{"--db-path", ""}, ""},
      {{"--db-path", "-"}, "-"},
      {{"--db-path=--help"}, "--help"},
      {{"--db-path", "a b", "--"}, "a b"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_command_line("/usr/bin/vantrel-mcp", c.args);
    // This has to stop the test on a mismatch, because std::get throws when the variant holds the
    // other type.
    ASSERT_TRUE(std::holds_alternative<Cli>(parsed)) << ::testing::PrintToString(c.args);
    EXPECT_EQ(std::get<Cli>(parsed).db_path, c.db_path);
  }
}

// Help goes to standard output text with code 0, refusals to the error text with code 2.
TEST(CommandLine, HelpAndRefusalsEndTheProcess) {
  const std::string shown = "'--db-path <DB_PATH>'";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;
  };
  // Arguments are judged from left to right and the first decisive one wins: --help before --bogus
  // prints help, the reverse order is refused. After "--" even --help is a plain argument and so
  // unexpected. The byte 0xFF never occurs in valid UTF-8.
  const std::vector<Case> cases = {
      {{"--help"}, 0, help, ""},
      {{"-h"}, 0, help, ""},
      {{"--db-path", "x.db", "--help"}, 0, help, ""},
      {{"--help", "--bogus"}, 0, help, ""},
      {{"--version"}, 2, "", usage_error("unexpected argument '--version' found")},
      {{"-V"}, 2, "", usage_error("unexpected argument '-V' found")},
      {{"some.db"}, 2, "", usage_error("unexpected argument 'some.db' found")},
      {{"--", "--help"}, 2, "", usage_error("unexpected argument '--help' found")},
      {{"--bogus", "--help"}, 2, "", usage_error("unexpected argument '--bogus' found")},
      {{"--db-pat", "x"},
       2,
       "",
       usage_error("unexpected argument '--db-pat' found",
                   "a similar argument exists: '--db-path'")},
      {{"--db-path"},
       2,
       "",
       usage_error("a value is required for " + shown + " but none was supplied")},
      {{"--db-path", "--help"},
       2,
       "",
       usage_error("a value is required for " + shown + " but none was supplied")},
      {{"--db-path", "a", "--db-path", "b"},
       2,
       "",
       usage_error("the argument " + shown + " cannot be used multiple times")},
      {{"--db-path", "a\xff"},
       2,
       "",
       usage_error("invalid UTF-8 was detected in one or more arguments")},
  };
  for (const auto& c : cases) {
    auto parsed = parse_command_line("/opt/bin/vantrel-mcp", c.args);
    ASSERT_TRUE(std::holds_alternative<CliExit>(parsed)) << ::testing::PrintToString(c.args);
    const auto& exit = std::get<CliExit>(parsed);
    EXPECT_EQ(exit.code, c.code) << ::testing::PrintToString(c.args);
    EXPECT_EQ(exit.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(exit.err, c.err) << ::testing::PrintToString(c.args);
  }
}

// Only the last part of the start path is shown, with its extension kept.
TEST(CommandLine, UsageNamesTheProgramAsStarted) {
  auto parsed = parse_command_line("C:/tools/vantrel-mcp.exe", std::vector<std::string>{"x"});
  EXPECT_NE(std::get<CliExit>(parsed).err.find("\nUsage: vantrel-mcp.exe [OPTIONS]\n"),
            std::string::npos);
}

TEST(ErrorReport, PrintsTheChainOfCauses) {
  struct Case {
    std::string message;
    std::vector<std::string> causes;
    std::string text;
  };
  // A single cause is printed without a number; two or more are numbered from 0. Further lines of
  // a cause align with its first: after "    0: a" the "b" is indented by seven spaces, four plus
  // the width of "0: ".
  const std::vector<Case> cases = {
      {"Database not found at /x. Is Vantrel installed and has been opened at least once?",
       {},
       "Error: Database not found at /x. Is Vantrel installed and has been opened at least "
       "once?\n"},
      {"file is not a database",
       {"Error code 26: file is not a database"},
       "Error: file is not a database\n\nCaused by:\n    Error code 26: file is not a database\n"},
      {"Failed to open database at /nope/x.db",
       {"unable to open database file", "Error code 14: unable to open database file"},
       "Error: Failed to open database at /nope/x.db\n\nCaused by:\n"
       "    0: unable to open database file\n"
       "    1: Error code 14: unable to open database file\n"},
      {"top", {"two\nlines"}, "Error: top\n\nCaused by:\n    two\n    lines\n"},
      {"top", {"a\nb", "c"}, "Error: top\n\nCaused by:\n    0: a\n       b\n    1: c\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_error_report(c.message, c.causes), c.text);
}

// For "martha" and "marhta" all 6 letters match with one swapped pair, giving (1 + 1 + 5/6) / 3 =
// 0.9444. Empty input needs fixed answers, since the formula would divide by zero.
TEST(Jaro, MatchesKnownValues) {
  EXPECT_NEAR(jaro_similarity("martha", "marhta"), 0.9444, 1e-4);
  EXPECT_NEAR(jaro_similarity("dixon", "dicksonx"), 0.7667, 1e-4);
  EXPECT_EQ(jaro_similarity("", ""), 1.0);
  EXPECT_EQ(jaro_similarity("abc", ""), 0.0);
  EXPECT_LT(jaro_similarity("version", "db-path"), 0.7);
}

}  // namespace
}  // namespace vantrel::mcp_cli
