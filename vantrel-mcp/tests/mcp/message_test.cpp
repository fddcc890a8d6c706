/*
 * Checks how one input line is sorted into request, notification, peer reply, skipped line or end
 * of reading. A table of raw lines goes through decode_line(), and kind() turns each resulting
 * variant into a word that can be compared. The second test then looks inside decoded requests, at
 * the id and the params.
 */
#include "mcp/message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::mcp {
namespace {

// The last return is a catch-all: an alternative of Incoming without its own test here is reported
// as "end".
const char* kind(const Incoming& message) {
  if (std::holds_alternative<Request>(message)) return "request";
  if (std::holds_alternative<Notification>(message)) return "notification";
  if (std::holds_alternative<PeerReply>(message)) return "reply";
  if (std::holds_alternative<Skipped>(message)) return "skip";
  return "end";
}

// Builds balanced empty arrays: nested(2) gives "[[]]".
std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(DecodeLine, ClassifiesEachLine) {
  struct Case {
    std::string line;
    const char* expected;
  };
  // The depth rows count the two enclosing objects: nested(126) inside params makes 126 + 2 = 128
  // levels and decodes, nested(127) makes 129 and does not. The 500 brackets in the last row sit
  // inside a string, so they add no depth. Ids have edges too: the smallest 64-bit signed integer
  // is accepted, while one past the largest ends the reading, as do 1.5 and 1.0.
  const std::vector<Case> cases = {
      {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "request"},
      {R"(  {"jsonrpc":"2.0","id":"7","method":"tools/list"}  )", "request"},
      {R"({"jsonrpc":"2.0","id":1,"method":"vendor/thing"})", "request"},
      {R"({"jsonrpc":"2.0","id":-9223372036854775808,"method":"ping"})", "request"},
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", "notification"},
      {R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})",
       "notification"},
      {R"({"jsonrpc":"2.0","id":3,"result":{}})", "reply"},
      {R"({"jsonrpc":"2.0","id":3,"error":{"code":1,"message":"x"}})", "reply"},
      // Lines that do not decode but are passed over.
      {R"({"method":"notifications/whatever"})", "skip"},
      {R"({"method":"vendor/thing"})", "skip"},
      {R"({"jsonrpc":"2.0","method":"vendor/thing"})", "skip"},
      {R"({"jsonrpc":"2.0","id":null,"method":"notifications/other"})", "skip"},
      {R"({"jsonrpc":"1.0","id":{},"method":"notifications/other"})", "skip"},
      // Lines that end the reading.
      {"", "end"},
      {"   ", "end"},
      {"not json", "end"},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping"} {})", "end"},
      {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", "end"},
      {R"({"jsonrpc":"1.0","id":1,"method":"ping"})", "end"},
      {R"({"id":1,"method":"ping"})", "end"},
      {R"({"method":"tools/list"})", "end"},
      {R"({"jsonrpc":"2.0","method":"tools/list"})", "end"},
      {R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", "end"},
      {R"({"jsonrpc":"2.0","id":1.0,"method":"ping"})", "end"},
      {R"({"jsonrpc":"2.0","id":null,"method":"ping"})", "end"},
      {R"({"jsonrpc":"2.0","id":9223372036854775808,"method":"ping"})", "end"},
      {R"({"jsonrpc":"2.0","id":1,"method":3})", "end"},
      {R"({"jsonrpc":"2.0","id":1})", "end"},
      {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\",\"params\":{\"x\":\"\xff\"}}", "end"},
      {"{\"method\":\"notifications/x\",\"p\":\"\xc3\"}", "end"},
      // Nesting: the limit is 128 levels; deeper lines do not decode at all.
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"a":)" + nested(126) + "}}", "request"},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"a":)" + nested(127) + "}}", "end"},
      {R"({"method":"notifications/x","p":)" + nested(200) + "}", "end"},
      {R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"a":")" + std::string(500, '[') +
           "\"}}",
       "request"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the line is printed to tell which row
  // failed.
  for (const auto& c : cases) EXPECT_STREQ(kind(decode_line(c.line)), c.expected) << c.line;
}

TEST(DecodeLine, KeepsTheIdTypeAndParams) {
  // std::get throws if the line decodes to another alternative, which fails the test.
  const auto text_id =
      std::get<Request>(decode_line(R"({"jsonrpc":"2.0","id":"42","method":"m"})"));
  // The quotes are the point: a string id must go back as "42", not as the number 42.
  EXPECT_EQ(id_to_json(text_id.id).dump(), R"("42")");
  // Absent params show up as JSON null.
  EXPECT_TRUE(text_id.params.is_null());
  const auto number_id = std::get<Request>(
      decode_line(R"({"jsonrpc":"2.0","id":42,"method":"m","params":{"b":1,"a":2}})"));
  EXPECT_EQ(id_to_json(number_id.id).dump(), "42");
  // Keys come back sorted, so b, a on input is written a, b.
  EXPECT_EQ(number_id.params.dump(), R"({"a":2,"b":1})");
}

}  // namespace
}  // namespace vantrel::mcp
