/*
 * Tests EventHub's delivery and its name check. Listeners share one recording sink, and their
 * channel numbers tell in the record who received what.
 */
#include "builtin/event_hub.hpp"

#include <gtest/gtest.h>

namespace vantrel::builtin {
namespace {

using host::dispatch::Json;

struct Recorder final : host::dispatch::ChannelSink {
  std::vector<std::pair<std::uint64_t, Json>> sent;
  void send(std::uint64_t channel, const Json& message) override {
    sent.emplace_back(channel, message);
  }
};

TEST(EventHub, DeliversByNameAndTargetInOrderUntilUnlistened) {
  auto page = std::make_shared<Recorder>();
  EventHub hub;
  auto any = hub.listen("saved", std::nullopt, {1, page});
  auto main = hub.listen("saved", "main", {2, page});
  hub.listen("other", std::nullopt, {3, page});

  // Without a target both "saved" listeners are reached; with "main" the matching one and the
  // untargeted one; with "settings" only the latter. That makes 2 + 2 + 1 = 5 messages, none for
  // "other".
  EXPECT_EQ(hub.emit("saved", std::nullopt, 1), 2u);
  EXPECT_EQ(hub.emit("saved", "main", 2), 2u);
  EXPECT_EQ(hub.emit("saved", "settings", 3), 1u) << "only the listener without a target";
  ASSERT_EQ(page->sent.size(), 5u);
  EXPECT_EQ(page->sent[0], std::make_pair(std::uint64_t{1},
                                          Json({{"event", "saved"}, {"id", any}, {"payload", 1}})));
  // Entries 0 and 1 come from the first emit, 2 and 3 from the second, each in the order of
  // listening, so 3 is the "main" listener's.
  EXPECT_EQ(page->sent[3].second["id"], main);
  EXPECT_EQ(page->sent[4].first, 1u);

  EXPECT_FALSE(hub.unlisten("other", any)) << "the id belongs to another event";
  EXPECT_TRUE(hub.unlisten("saved", any));
  EXPECT_FALSE(hub.unlisten("saved", any));
  EXPECT_EQ(hub.emit("saved", std::nullopt, 4), 1u);
}

TEST(EventHub, NamesAreChecked) {
  for (auto good : {"a", "app://x", "saved_item-2/x:y"}) EXPECT_FALSE(EventHub::check_name(good));
  // The explicit length keeps the null byte inside the last text.
  for (const std::string& bad : std::vector<std::string>{
           "", "has space", "dot.ted", std::string(129, 'a'), std::string("n\0l", 3)})
    EXPECT_TRUE(EventHub::check_name(bad)) << bad;
}

}  // namespace
}  // namespace vantrel::builtin
