// vantrel-testhost: the host's real asset serving, permission check, SQL bridge and
// dispatcher on 127.0.0.1, for tests only (never installed). See README.md.
//
//   vantrel-testhost --data-dir DIR [--fixture-page] [--exit-with-stdin]
//
// Prints one JSON line on stdout once it listens: {"url": ..., "token": ...}.
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "assets/embedded.hpp"
#include "config/app_context.hpp"
#include "migrations/migrations.hpp"
#include "plugins/sql/bridge.hpp"
#include "testhost/http_bridge.hpp"

namespace {

using namespace vantrel::host;

struct Arguments {
  std::filesystem::path data_dir;
  bool fixture_page = false;
  bool exit_with_stdin = false;
};

std::optional<Arguments> parse(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      args.data_dir = argv[++i];
    } else if (arg == "--fixture-page") {
      args.fixture_page = true;
    } else if (arg == "--exit-with-stdin") {
      args.exit_with_stdin = true;
    } else {
      return std::nullopt;
    }
  }
  if (args.data_dir.empty()) return std::nullopt;
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  auto args = parse(argc, argv);
  if (!args) {
    std::fprintf(stderr,
                 "usage: vantrel-testhost --data-dir DIR [--fixture-page] [--exit-with-stdin]\n");
    return 2;
  }
  // Termination signals are taken by one thread below, never by a handler.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  const auto& assets = args->fixture_page ? assets::fixture_assets() : assets::embedded_assets();
  auto context = config::generate_context_on_thread(assets);
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return 101;
  }

  try {
    const std::string token = testhost::random_token();
    testhost::HttpBridge http{assets, token};
    auto dispatcher = std::make_shared<dispatch::Dispatcher>(dispatch::Options{
        .gate = context->authority, .local_origins = {http.origin()}, .worker_threads = 8});
    auto sql = std::make_shared<sql::Bridge>(sql::BridgeOptions{
        .data_folder = [dir = args->data_dir] { return std::optional{dir}; }, .pool = {}});
    sql->add_migrations("sqlite:vantrel.db", local_db_migrations());
    dispatcher->add_plugin(sql::make_plugin(sql));
    if (auto ready = dispatcher->set_up_plugins(context->config.plugins); !ready) {
      std::fprintf(stderr, "%s\n", ready.error().c_str());
      return 101;
    }

    std::thread{[&http, stop_signals] {
      int received = 0;
      sigwait(&stop_signals, &received);
      http.stop();
    }}.detach();
    if (args->exit_with_stdin) {
      std::thread{[&http] {
        char buffer[256];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        http.stop();
      }}.detach();
    }

    // How a test connects. The token goes only to the process that started this one,
    // through its own pipe; nothing else prints it.
    std::cout << dispatch::Json{{"url", http.origin()}, {"token", token}}.dump() << std::endl;
    http.run(dispatcher);
    dispatcher->run_exit_handlers();
    // Leave without unwinding: the detached threads above still refer to `http`.
    std::exit(0);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrel-testhost: %s\n", e.what());
    return 1;
  }
}
