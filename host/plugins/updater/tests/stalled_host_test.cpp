// An update host that accepts requests and never answers, beside the SQL bridge, both
// behind the one dispatcher with the desktop program's eight workers.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "acl/authority.hpp"
#include "https_server.hpp"
#include "migrations/migrations.hpp"
#include "plugins/sql/bridge.hpp"
#include "signing.hpp"
#include "updater/plugin.hpp"

namespace vantrel::updater {
namespace {

using host::dispatch::Caller;
using host::dispatch::Json;
using host::dispatch::Outcome;

const Caller page{"main", "vantrel://localhost/index.html"};

// Stands in where a command needs a channel but the test does not look at its events.
struct IgnoredEvents final : host::dispatch::ChannelSink {
  void send(std::uint64_t, const Json&) override {}
};

// Each test sets its routes first and then calls start, which builds the dispatcher with the SQL
// and updater plugins and sets them up. The server, key and folder are declared before the
// dispatcher, so they outlive it even without TearDown.
struct StalledHost : ::testing::Test {
  testing::HttpsServer server;
  testing::MinisignKey key;
  host::testing::TempDir dir;
  std::unique_ptr<host::dispatch::Dispatcher> dispatcher;

  void start(const std::string& endpoint, std::chrono::milliseconds idle_limit) {
    dispatcher = std::make_unique<host::dispatch::Dispatcher>(host::dispatch::Options{
        std::make_shared<host::acl::Authority>(host::acl::resolve_main_window()),
        {"vantrel://localhost"},
        8});
    // The callback holds its own copy of the folder path, so it does not refer back to the
    // fixture. The database file thus lives in the test's temporary folder.
    auto bridge = std::make_shared<host::sql::Bridge>(host::sql::BridgeOptions{
        .data_folder = [folder = dir.path()] { return std::optional{folder}; }, .pool = {}});
    // Migrations are registered before set-up, under the same name that the `preload` setting
    // below asks to open.
    bridge->add_migrations("sqlite:vantrel.db", host::local_db_migrations());
    dispatcher->add_plugin(host::sql::make_plugin(bridge));
    auto slot = std::make_shared<UpdaterSlot>();
    UpdaterEnvironment environment{
        "0.1.3", "VantrelStallTest", build_platform(), server.ca_file(), {}};
    // Set apart from the other values so that a test can shorten it: one test keeps the program's
    // own limit, the other waits only a second.
    environment.idle_limit = idle_limit;
    dispatcher->add_plugin(make_plugin(std::move(environment), slot));
    Json settings = {
        {"sql", {{"preload", {"sqlite:vantrel.db"}}}},
        {"updater", {{"endpoints", {server.url(endpoint)}}, {"pubkey", key.public_key_base64()}}}};
    ASSERT_TRUE(dispatcher->set_up_plugins(settings));
  }

  Outcome select_one() {
    return dispatcher->invoke_and_wait("plugin:sql|select", page,
                                       {{"db", "sqlite:vantrel.db"}, {"query", "SELECT 1 AS one"}});
  }

  void TearDown() override {
    // The program's exit stops the transfers still waiting on the host.
    if (dispatcher) dispatcher->run_exit_handlers();
    // Destroyed here, after the exit handlers and while the server still exists, so the order does
    // not depend on the fixture's own destruction.
    dispatcher.reset();
  }
};

TEST_F(StalledHost, PendingChecksLeaveTheDatabaseAnswering) {
  server.route("/latest.json", {.status = 200, .reason = "OK", .stall = true});
  start("/latest.json", kTransferIdleLimit);

  // More than twice the eight workers. If a waiting check held its worker, eight checks would
  // occupy them all, and the other twelve and the query below would wait behind them.
  constexpr std::size_t pending = 20;
  std::atomic<std::size_t> settled = 0;
  for (std::size_t i = 0; i < pending; ++i)
    dispatcher->invoke("plugin:updater|check", page, Json::object(), nullptr,
                       [&settled](Outcome) { ++settled; });
  // Waits until the host has received all twenty requests, so the query runs while each check is
  // really in flight, not merely queued.
  ASSERT_TRUE(server.wait_for_requests(pending, std::chrono::seconds{30}));

  // Goes through the same dispatcher as the checks, so an answer proves that a worker was free.
  auto rows = select_one();
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows->dump(), R"([{"one":1}])");
  EXPECT_EQ(settled.load(), 0u);  // every check still waits on the host
}

TEST_F(StalledHost, AStalledDownloadFailsAfterTheIdleLimitAndTheProgramGoesOn) {
  const auto installer = testing::bytes_of("MZ never sent");
  Json manifest = {
      {"version", "0.2.0"}, {"url", server.url("/installer")}, {"signature", key.sign(installer)}};
  server.route("/latest.json", {200, "OK", "application/json", manifest.dump(), 0});
  server.route("/installer", {.status = 200, .reason = "OK", .stall = true});
  // The manifest is answered at once and only the installer stalls, so the one-second limit
  // applies to the download alone and keeps the test short.
  start("/latest.json", std::chrono::seconds{1});

  auto update = dispatcher->invoke_and_wait("plugin:updater|check", page, Json::object());
  ASSERT_TRUE(update) << update.error();
  auto download = dispatcher->invoke_and_wait(
      "plugin:updater|download", page, {{"rid", (*update)["rid"]}, {"onEvent", "__CHANNEL__:1"}},
      std::make_shared<IgnoredEvents>());
  ASSERT_FALSE(download);
  // The text after the prefix is left open here; the next check looks for the part that tells a
  // stalled transfer from other failures with the same prefix.
  EXPECT_TRUE(download.error().starts_with("error sending request for url (" +
                                           server.url("/installer") + "): "))
      << download.error();
  EXPECT_NE(download.error().find("Operation too slow"), std::string::npos) << download.error();

  // The program goes on: the database answers and the host is asked again.
  auto rows = select_one();
  ASSERT_TRUE(rows) << rows.error();
  // The manifest route still answers, so this shows that a failed download does not spoil later
  // transfers of the same updater.
  auto again = dispatcher->invoke_and_wait("plugin:updater|check", page, Json::object());
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ((*again)["version"], "0.2.0");
}

}  // namespace
}  // namespace vantrel::updater
