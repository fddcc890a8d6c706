/*
 * Checks the text protocol between page and host: parsing calls under a key, building replies,
 * recognising channel arguments, making keys, and turning the page's close answer into log lines.
 * The tests share no state, and those with many inputs walk a table and print the input that
 * failed.
 */
#include "shell/bridge_protocol.hpp"

#include <gtest/gtest.h>

#include <set>

namespace vantrel::shell {
namespace {

using json = nlohmann::ordered_json;

TEST(BridgeProtocol, ReadsCallsAndDropsWrongKeys) {
  const std::string key(64, 'a');
  struct Case {
    std::string text;
    std::optional<DropReason> drop;
  };
  // A key one character short or absent counts as wrong, not malformed. Malformed needs the right
  // key first, then a bad id or command. "[1]" is valid JSON but not an object, so it lands in
  // NotJson.
  const Case cases[] = {
      {R"({"key":")" + key + R"(","id":3,"cmd":"plugin:sql|select","args":{"db":"x"}})",
       std::nullopt},
      {R"({"key":")" + key + R"(","id":4,"cmd":"plugin:process|restart"})", std::nullopt},
      {R"({"key":")" + std::string(64, 'b') + R"(","id":3,"cmd":"c"})", DropReason::WrongKey},
      {R"({"key":")" + key.substr(1) + R"(","id":3,"cmd":"c"})", DropReason::WrongKey},
      {R"({"id":3,"cmd":"c"})", DropReason::WrongKey},
      {R"({"key":")" + key + R"(","id":-1,"cmd":"c"})", DropReason::Malformed},
      {R"({"key":")" + key + R"(","id":1,"cmd":7})", DropReason::Malformed},
      {"not json", DropReason::NotJson},
      {"[1]", DropReason::NotJson},
  };
  for (const auto& c : cases) {
    auto call = parse_bridge_call(c.text, key);
    if (c.drop) {
      // ASSERT ends the test here, so error() is not read from a call that parsed.
      ASSERT_FALSE(call) << c.text;
      EXPECT_EQ(call.error(), *c.drop) << c.text;
    } else {
      ASSERT_TRUE(call) << c.text;
      // The second case sends no "args", so this also proves that a missing one becomes an object.
      EXPECT_TRUE(call->args.is_object());
    }
  }
  auto call = parse_bridge_call(cases[0].text, key);
  EXPECT_EQ(call->id, 3u);
  EXPECT_EQ(call->command, "plugin:sql|select");
  EXPECT_EQ(call->args, json({{"db", "x"}}));
}

TEST(BridgeProtocol, RepliesSettleWithAValueOrOneText) {
  EXPECT_EQ(json::parse(reply_text(5, json{{"a", 1}})),
            json({{"id", 5}, {"ok", true}, {"value", {{"a", 1}}}}));
  // A null result still appears as "value" rather than being left out.
  EXPECT_EQ(json::parse(reply_text(6, json(nullptr))),
            json({{"id", 6}, {"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(
      json::parse(reply_text(7, std::unexpected(std::string("Command x not allowed by ACL")))),
      json({{"id", 7}, {"ok", false}, {"error", "Command x not allowed by ACL"}}));
  // Row members keep the order of the query's columns.
  json row;
  // Inserted against alphabetical order, so a JSON type that sorts its keys would fail the search
  // below.
  row["zeta"] = 1;
  row["alpha"] = 2;
  EXPECT_NE(reply_text(9, json::array({row})).find(R"([{"zeta":1,"alpha":2}])"), std::string::npos);
  // Text that is not valid UTF-8 still gives a reply instead of an exception.
  EXPECT_NO_THROW(json::parse(reply_text(8, json(std::string("\xff\xfe")))));
}

TEST(BridgeProtocol, ChannelArguments) {
  EXPECT_EQ(channel_of(json("__CHANNEL__:12")), 12u);
  // The prefix needs at least one digit and nothing after the digits; a plain number is no
  // channel.
  for (const json& other : {json("__CHANNEL__:"), json("__CHANNEL__:1x"), json("12"), json(12),
                            json(nullptr), json::object()})
    EXPECT_EQ(channel_of(other), std::nullopt) << other.dump();
}

TEST(BridgeProtocol, InvokeKeysAreFreshAndFitTheScript) {
  std::set<std::string> keys;
  for (int i = 0; i < 20; ++i) {
    auto key = new_invoke_key();
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The set absorbs a repeated key, so a duplicate shows up as a count below 20.
    keys.insert(key);
  }
  EXPECT_EQ(keys.size(), 20u);
  auto script = isolated_bridge_script("00ff");
  // The key sits in a single-quoted literal; hex digits hold no quote or backslash, so they cannot
  // end it early.
  EXPECT_TRUE(script.ends_with(")('00ff');"));
  EXPECT_TRUE(keys_equal("abc", "abc"));
  EXPECT_FALSE(keys_equal("abc", "abd"));
  EXPECT_FALSE(keys_equal("abc", "abcd"));
}

// The page's answer to the window's close becomes log lines: one a line, never breaking
// a line of the log, whatever the page sent.
TEST(BridgeProtocol, ThePagesCloseAnswerIsLoggedLineByLine) {
  const std::string not_a_list = "the page's answer to the window's close was not a list of lines";
  struct Case {
    std::string answer;
    std::vector<std::string> lines;
  };
  // Each control character becomes one space, so "\r\t" leaves two. Items that are not strings are
  // logged as their JSON text, and an empty list logs nothing.
  const Case cases[] = {
      {"[]", {}},
      {R"(["not stored when the window closed: update tasks t-1","second"])",
       {"not stored when the window closed: update tasks t-1", "second"}},
      {R"(["two\nlines\r\tand a bell\u0007"])", {"two lines  and a bell "}},
      {R"([7,null])", {"7", "null"}},
      {"{}", {not_a_list}},
      {"undefined", {not_a_list}},
      {"", {not_a_list}},
  };
  for (const auto& c : cases) EXPECT_EQ(closing_report_lines(c.answer), c.lines) << c.answer;
}

}  // namespace
}  // namespace vantrel::shell
