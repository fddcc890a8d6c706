/*
 * Drives the updater plugin end to end through a real dispatcher: a local HTTPS server offers a
 * signed installer, the page checks for it, asks to download and install it, and then releases it.
 * Commands are sent by name with JSON arguments, and download events come back through a channel
 * sink. The installation itself is expected to fail for want of platform support, which still lets
 * the test see the whole download.
 */
#include "updater/plugin.hpp"

#include <gtest/gtest.h>

#include <mutex>

#include "acl/authority.hpp"
#include "https_server.hpp"
#include "signing.hpp"

namespace vantrel::updater {
namespace {

using host::dispatch::Caller;
using host::dispatch::Json;

struct RecordingSink final : host::dispatch::ChannelSink {
  void send(std::uint64_t channel_id, const Json& message) override {
    // Events may be sent from one of the dispatcher's worker threads while the test runs on its
    // own, so the list is filled under a lock.
    std::lock_guard lock(mutex);
    messages.emplace_back(channel_id, message);
  }
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, Json>> messages;
};

// The updater as the page reaches it: through the dispatcher and the window's real
// permission list, its settings handed over at set-up, events through a channel.
TEST(UpdaterPlugin, CheckThenDownloadAndInstallFromThePage) {
  testing::HttpsServer server;
  testing::MinisignKey key;
  auto installer = testing::bytes_of("MZ installer from the page");
  Json manifest = {
      {"version", "0.2.0"}, {"url", server.url("/installer")}, {"signature", key.sign(installer)}};
  server.route("/latest.json", {200, "OK", "application/json", manifest.dump(), 0});
  // The last value is the chunk size: the 26 bytes go out as five chunks of 5 and one of 1.
  server.route("/installer", {200, "OK", "application/octet-stream",
                              std::string(installer.begin(), installer.end()), 5});

  host::dispatch::Dispatcher dispatcher(
      {std::make_shared<host::acl::Authority>(host::acl::resolve_main_window()),
       {"vantrel://localhost"},
       2});
  // Both plugins get the same slot, which is how `plugin:resources|close` can release an update
  // that `plugin:updater|check` registered.
  auto slot = std::make_shared<UpdaterSlot>();
  dispatcher.add_plugin(
      make_plugin({"0.1.3", "VantrelPluginTest", build_platform(), server.ca_file(), {}}, slot));
  dispatcher.add_plugin(make_resources_plugin(slot));
  // Settings are grouped by plugin name and handed over only after both plugins were added.
  Json settings = {{"updater",
                    {{"endpoints", {server.url("/latest.json")}},
                     {"pubkey", key.public_key_base64()},
                     {"windows", {{"installMode", "passive"}}}}}};
  ASSERT_TRUE(dispatcher.set_up_plugins(settings));

  Caller page{"main", "vantrel://localhost/index.html"};
  auto update = dispatcher.invoke_and_wait("plugin:updater|check", page, Json::object());
  ASSERT_TRUE(update) << update.error();
  EXPECT_EQ((*update)["version"], "0.2.0");

  auto sink = std::make_shared<RecordingSink>();
  // The number after `__CHANNEL__:` is the channel id, so the sink must see its messages under id
  // 4.
  auto installed =
      dispatcher.invoke_and_wait("plugin:updater|download_and_install", page,
                                 {{"rid", (*update)["rid"]}, {"onEvent", "__CHANNEL__:4"}}, sink);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "installing updates is not supported on this platform");
  // At least a start, one piece of progress and the end. The exact number is left open, as it
  // depends on how the bytes arrive.
  ASSERT_GE(sink->messages.size(), 3u);
  EXPECT_EQ(sink->messages.front().first, 4u);
  EXPECT_EQ(sink->messages.front().second["event"], "Started");
  EXPECT_EQ(sink->messages.back().second, Json({{"event", "Finished"}}));

  // A foreign page gets nothing, and the pending update is released by its window only.
  auto foreign = dispatcher.invoke_and_wait("plugin:updater|check",
                                            {"main", "https://example.org/"}, Json::object());
  // The window label is `main` as before and only the address differs, so the refusal rests on the
  // caller's origin.
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error(), "Command plugin:updater|check not allowed by ACL");
  // The failed installation left the update pending, so the first close succeeds; the second finds
  // the handle already released.
  EXPECT_TRUE(
      dispatcher.invoke_and_wait("plugin:resources|close", page, {{"rid", (*update)["rid"]}}));
  EXPECT_FALSE(
      dispatcher.invoke_and_wait("plugin:resources|close", page, {{"rid", (*update)["rid"]}}));
}

}  // namespace
}  // namespace vantrel::updater
