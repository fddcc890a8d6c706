// vantrel-mcp: the tool server an AI assistant starts. It opens the shared database and serves
// the MCP protocol on standard input and output until the input ends. Standard output carries
// only protocol messages (or the help); standard error only the exit texts.

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/error_report.hpp"
#include "db/mod.hpp"
#include "mcp/dispatch.hpp"
#include "mcp/stdio_server.hpp"
#include "tools/mod.hpp"

namespace {

namespace db = vantrel::mcp::db;
namespace mcp = vantrel::mcp;
namespace cli = vantrel::mcp_cli;

void write_all(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

int fail(const std::string& message, const std::vector<std::string>& causes = {}) {
  write_all(stderr, cli::format_error_report(message, causes));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // List answers of hundreds of kilobytes are made and freed on every call: keep freed memory
  // for the next one rather than handing it back to the system and faulting it in again.
  mallopt(M_MMAP_THRESHOLD, 8 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);

  // The serving machinery (its first request thread) comes first; without it nothing can run.
  std::optional<mcp::StdioServer> server;
  try {
    server.emplace(STDIN_FILENO, STDOUT_FILENO);
  } catch (const std::system_error& error) {
    write_all(stderr,
              std::string("fatal error: Failed building the Runtime: ") + error.what() + "\n");
    return 101;
  }

  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  auto parsed = cli::parse_command_line(argc > 0 ? argv[0] : "vantrel-mcp", args);
  if (const auto* exit = std::get_if<cli::CliExit>(&parsed)) {
    if (!exit->out.empty()) write_all(stdout, exit->out);
    if (!exit->err.empty()) write_all(stderr, exit->err);
    return exit->code;
  }
  const cli::Cli& options = std::get<cli::Cli>(parsed);

  std::shared_ptr<mcp::tools::SharedConnection> connection;
  try {
    connection = std::make_shared<mcp::tools::SharedConnection>(
        db::open_connection(db::resolve_db_path(options.db_path)));
  } catch (const db::StoreError& error) {
    return fail(error.what(), error.causes());
  }

  auto dispatcher = std::make_shared<const mcp::Dispatcher>(
      mcp::tools::server_info(),
      std::make_shared<const mcp::ToolRegistry>(mcp::tools::all_tools(connection)));
  connection.reset();  // the tools hold it now

  const auto end = server->serve(std::move(dispatcher));
  if (!end) return fail(end.error());
  if (*end == mcp::ServeEnd::drain_timed_out) {
    // Requests still running hold the connection; end the process without tearing down what
    // they use.
    std::fflush(stdout);
    std::_Exit(0);
  }
  return 0;
}
