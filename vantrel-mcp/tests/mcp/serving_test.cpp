/*
 * Runs the server over real pipes, and once over a regular file, and checks which lines it writes
 * and how serving ends. Where timing does not matter, session() sends all the input, closes it and
 * collects the answers. Tests that need a call in progress keep the "wait" tool blocked on a Gate:
 * they wait until the tool has entered, act while it is held, and release it at the point the test
 * requires. Requests may be answered out of order, so those tests use the gate, not sleeps, to fix
 * the order they compare.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "serving_harness.hpp"

namespace vantrel::mcp {
namespace {

using testing::ServingHarness;

// A gate a tool waits on until the test opens it.
struct Gate {
  // Guards both flags; each is read and written only with this lock held.
  std::mutex mutex;
  // Shared by both flags, so a wake-up may be meant for the other side. That is why the waits use
  // predicates and the signals use notify_all.
  std::condition_variable changed;
  // Set by release() and not reset, so later calls of wait() pass straight through.
  bool open = false;
  // Tells the test that the tool is really running, not merely sent.
  bool entered = false;
  // Runs on the thread of the tool call. It announces itself before blocking, and the wait gives
  // up the mutex, so the test can take it to see entered or to set open.
  void wait() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
  }
  // Returns at once if the tool got there first, because the flag remembers the arrival even when
  // nobody was waiting for the signal.
  void wait_entered() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return entered; });
  }
  // May come before wait() as well: the tool then finds open already true and does not block.
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

// Builds the demo server that the expected answers describe. Each tool stands for one way a call
// can end: plain text, a refusal, a reported failure, an exception, or a wait. The server name,
// version, instructions and tool descriptions are repeated literally in the expected lines, so a
// change here must be made there too.
std::shared_ptr<const Dispatcher> make_dispatcher(std::shared_ptr<Gate> gate) {
  std::vector<ToolEntry> tools;
  tools.push_back({"echo", "Echoes its arguments.", Json{{"type", "object"}},
                   [](const Json& arguments) -> std::expected<ToolResult, RpcError> {
                     // The dump sorts object keys, so arguments {"b":1,"a":[true]} come back as
                     // {"a":[true],"b":1}.
                     return ToolResult{arguments.dump(), false};
                   }});
  tools.push_back(
      {"refuse", "Refuses.", Json{{"type", "object"}},
       [](const Json&) -> std::expected<ToolResult, RpcError> {
         // An unexpected value becomes a JSON-RPC error member in the answer, with this code and
         // message.
         return std::unexpected(RpcError{-32602, "failed to deserialize parameters: x"});
       }});
  tools.push_back({"failing", "Reports a failure.", Json{{"type", "object"}},
                   [](const Json&) -> std::expected<ToolResult, RpcError> {
                     // In contrast to a refusal, this is a normal result whose isError is true.
                     return ToolResult{"Error: no", true};
                   }});
  tools.push_back({"boom", "Throws.", Json{{"type", "object"}},
                   [](const Json&) -> std::expected<ToolResult, RpcError> {
                     // The dispatcher turns the exception into error -32603 with the text
                     // "Internal error: exploded".
                     throw std::runtime_error("exploded");
                   }});
  tools.push_back({"wait", "Waits for the test.", Json{{"type", "object"}},
                   [gate](const Json&) -> std::expected<ToolResult, RpcError> {
                     // Blocks the thread that runs the call until the test releases the gate.
                     gate->wait();
                     return ToolResult{"done", false};
                   }});
  return std::make_shared<Dispatcher>(
      ServerInfo{"demo", "1.2.3", "Line one\nline two \xe2\x80\x94 end"},
      std::make_shared<ToolRegistry>(std::move(tools)));
}

// The id is inserted as raw JSON: pass 1 for a number and "\"i\"" for a string. The version goes
// between quotes without escaping, so it must not contain quotes or backslashes. No line feed is
// added.
std::string initialize(const std::string& id, const std::string& version) {
  return R"({"jsonrpc":"2.0","id":)" + id +
         R"(,"method":"initialize","params":{"protocolVersion":")" + version +
         R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})";
}

// In the raw literal, \n stays a backslash and an n, which is the JSON escape expected on the
// wire. The dash needs an ordinary literal of its own, since a raw one would not turn \xe2 into a
// byte.
std::string initialize_answer(const std::string& id, const std::string& version) {
  return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{"protocolVersion":")" + version +
         R"(","capabilities":{"tools":{}},"serverInfo":{"name":"demo","version":"1.2.3"},)"
         R"("instructions":"Line one\nline two )"
         "\xe2\x80\x94"
         R"( end"}})";
}

// params is raw JSON text and is not checked, which lets callers pass malformed shapes on purpose.
std::string call(int id, const std::string& params) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":)" +
         params + "}";
}

// Runs a whole session: every input line, then the end of input; returns all answer lines.
std::vector<std::string> session(const std::vector<std::string>& input,
                                 std::expected<ServeEnd, std::string>* outcome = nullptr) {
  // Nobody outside can open this gate, so input given to session() must not call the "wait" tool.
  ServingHarness harness(make_dispatcher(std::make_shared<Gate>()));
  // Elements are sent as they stand. Line feeds are the caller's job, which lets a test leave the
  // last line unterminated or put two lines in one element.
  for (const auto& line : input) harness.send(line);
  return harness.finish(outcome);
}

// The answers follow a plain text comparison with 2025-11-25: a version that sorts at or below it
// is echoed, and one that sorts above it gets 2025-11-25. So "2025-11-2", a prefix, is echoed,
// while the longer "2025-11-250" is not; "1" and "" sort low, and "abc" sorts above any digit.
TEST(Handshake, NegotiatesTheProtocolVersion) {
  struct Case {
    std::string requested, answered;
  };
  const std::vector<Case> cases = {
      {"2024-11-05", "2024-11-05"},
      {"2025-06-18", "2025-06-18"},
      {"2025-11-25", "2025-11-25"},
      {"2025-11-2", "2025-11-2"},
      {"2026-01-01", "2025-11-25"},
      {"2025-11-250", "2025-11-25"},
      {"1", "1"},
      {"", ""},
      {"abc", "2025-11-25"},
  };
  for (const auto& c : cases) {
    std::expected<ServeEnd, std::string> outcome;
    const auto lines = session({initialize("1", c.requested) + "\n"}, &outcome);
    // Must be an ASSERT, because the next line indexes lines[0].
    ASSERT_EQ(lines.size(), 1u) << c.requested;
    EXPECT_EQ(lines[0], initialize_answer("1", c.answered));
    // Input that ends after the handshake is a normal end, not an error.
    EXPECT_EQ(outcome, ServeEnd::drained);
  }
}

// Until an initialize request is accepted, the end of input or any other decodable message that is
// neither a ping nor skippable makes serve() return an error. The error text differs for a closed
// connection and for an unexpected message.
TEST(Handshake, FailuresEndServingWithTheirText) {
  struct Case {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> output;
    std::string error;
  };
  const std::string expect = "expect initialized request, but received: ";
  // In the undecodable row a good initialize follows the garbage but is not reached, as reading
  // has already ended. In the ping row the ping is answered even without a line feed, yet serving
  // still fails for lack of an initialize. An initialize without clientInfo is treated like any
  // other unexpected request.
  const std::vector<Case> cases = {
      {"no input", {}, {}, "connection closed: initialize request"},
      {"undecodable line",
       {"garbage\n" + initialize("1", "x") + "\n"},
       {},
       "connection closed: initialize request"},
      {"ping then end",
       {R"({"jsonrpc":"2.0","id":"p","method":"ping"})"},
       {R"({"jsonrpc":"2.0","id":"p","result":{}})"},
       "connection closed: initialize request"},
      {"tools/list first",
       {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
        "\n"},
       {},
       expect + R"(request { id: 1, method: "tools/list" })"},
      {"initialized notification first",
       {R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
        "\n"},
       {},
       expect + R"(notification { method: "notifications/initialized" })"},
      {"initialize without clientInfo",
       {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"1","capabilities":{}}})"
        "\n"},
       {},
       expect + R"(request { id: 1, method: "initialize" })"},
  };
  for (const auto& c : cases) {
    std::expected<ServeEnd, std::string> outcome;
    EXPECT_EQ(session(c.input, &outcome), c.output) << c.name;
    // Stops here if serving succeeded, since calling error() on an expected that holds a value is
    // undefined.
    ASSERT_FALSE(outcome.has_value()) << c.name;
    EXPECT_EQ(outcome.error(), c.error) << c.name;
  }
}

TEST(Handshake, SkipsSkippableLinesAndAnswersPingsFirst) {
  // Three tolerances in one session: an unknown notification before the handshake, a line ended by
  // CR LF, and a last line ended only by the end of input.
  const auto lines = session({R"({"method":"notifications/unknown"})"
                              "\n",
                              R"({"jsonrpc":"2.0","id":5,"method":"ping"})"
                              "\r\n",
                              initialize("\"i\"", "2025-06-18")});  // last line without LF
  EXPECT_EQ(lines, (std::vector<std::string>{R"({"jsonrpc":"2.0","id":5,"result":{}})",
                                             initialize_answer("\"i\"", "2025-06-18")}));
}

TEST(Dispatch, AnswersEachMethod) {
  struct Case {
    std::string request;
    std::string answer;
  };
  // A second initialize asking for 2024-11-05 is answered with 2025-11-25, not echoed as in the
  // handshake. Params that do not fit a known method give -32601 with the method's name, as an
  // unknown method does: see tools/call without a name or with array arguments. Missing or null
  // arguments become {}, and a null task counts as none. A task for the unknown tool "nope" gives
  // -32603, not "tool not found". Tools are listed by name, not in the order they were registered.
  const std::vector<Case> cases = {
      {R"({"jsonrpc":"2.0","id":2,"method":"ping"})", R"({"jsonrpc":"2.0","id":2,"result":{}})"},
      {R"({"jsonrpc":"2.0","id":"2","method":"ping","params":{}})",
       R"({"jsonrpc":"2.0","id":"2","result":{}})"},
      {initialize("3", "2024-11-05"), initialize_answer("3", "2025-11-25")},
      {R"({"jsonrpc":"2.0","id":4,"method":"prompts/list"})",
       R"({"jsonrpc":"2.0","id":4,"result":{"prompts":[]}})"},
      {R"({"jsonrpc":"2.0","id":4,"method":"resources/list","params":{"cursor":"c"}})",
       R"({"jsonrpc":"2.0","id":4,"result":{"resources":[]}})"},
      {R"({"jsonrpc":"2.0","id":4,"method":"resources/templates/list"})",
       R"({"jsonrpc":"2.0","id":4,"result":{"resourceTemplates":[]}})"},
      {R"({"jsonrpc":"2.0","id":5,"method":"completion/complete","params":{"ref":{"type":"ref/prompt","name":"p"},"argument":{"name":"a","value":"v"}}})",
       R"({"jsonrpc":"2.0","id":5,"result":{"completion":{"values":[]}}})"},
      {R"({"jsonrpc":"2.0","id":5,"method":"completion/complete"})",
       R"({"jsonrpc":"2.0","id":5,"error":{"code":-32601,"message":"completion/complete"}})"},
      {R"({"jsonrpc":"2.0","id":6,"method":"resources/read","params":{"uri":"x"}})",
       R"({"jsonrpc":"2.0","id":6,"error":{"code":-32601,"message":"resources/read"}})"},
      {R"({"jsonrpc":"2.0","id":6,"method":"logging/setLevel","params":{"level":"info"}})",
       R"({"jsonrpc":"2.0","id":6,"error":{"code":-32601,"message":"logging/setLevel"}})"},
      {R"({"jsonrpc":"2.0","id":6,"method":"tasks/list"})",
       R"({"jsonrpc":"2.0","id":6,"error":{"code":-32601,"message":"tasks/list"}})"},
      {R"({"jsonrpc":"2.0","id":6,"method":"vendor/Strange \"one\""})",
       R"({"jsonrpc":"2.0","id":6,"error":{"code":-32601,"message":"vendor/Strange \"one\""}})"},
      {R"({"jsonrpc":"2.0","id":7,"method":"tools/list","params":{"cursor":"abc"}})",
       R"({"jsonrpc":"2.0","id":7,"result":{"tools":[)"
       R"({"name":"boom","description":"Throws.","inputSchema":{"type":"object"}},)"
       R"({"name":"echo","description":"Echoes its arguments.","inputSchema":{"type":"object"}},)"
       R"({"name":"failing","description":"Reports a failure.","inputSchema":{"type":"object"}},)"
       R"({"name":"refuse","description":"Refuses.","inputSchema":{"type":"object"}},)"
       R"({"name":"wait","description":"Waits for the test.","inputSchema":{"type":"object"}}]}})"},
      // Tool calls.
      {call(8, R"({"name":"echo","arguments":{"b":1,"a":[true]}})"),
       R"({"jsonrpc":"2.0","id":8,"result":{"content":[{"type":"text","text":"{\"a\":[true],\"b\":1}"}],"isError":false}})"},
      {call(8, R"({"name":"echo"})"),
       R"({"jsonrpc":"2.0","id":8,"result":{"content":[{"type":"text","text":"{}"}],"isError":false}})"},
      {call(8, R"({"name":"echo","arguments":null,"task":null})"),
       R"({"jsonrpc":"2.0","id":8,"result":{"content":[{"type":"text","text":"{}"}],"isError":false}})"},
      {call(8, R"({"name":"failing"})"),
       R"({"jsonrpc":"2.0","id":8,"result":{"content":[{"type":"text","text":"Error: no"}],"isError":true}})"},
      {call(9, R"({"name":"refuse","arguments":{}})"),
       R"({"jsonrpc":"2.0","id":9,"error":{"code":-32602,"message":"failed to deserialize parameters: x"}})"},
      {call(10, R"({"name":"Echo"})"),
       R"({"jsonrpc":"2.0","id":10,"error":{"code":-32602,"message":"tool not found"}})"},
      {call(11, R"({"name":"echo","task":{"ttl":1}})"),
       R"({"jsonrpc":"2.0","id":11,"error":{"code":-32602,"message":"Tool does not support task-based invocation"}})"},
      {call(12, R"({"name":"nope","task":{}})"),
       R"({"jsonrpc":"2.0","id":12,"error":{"code":-32603,"message":"Task processing not implemented"}})"},
      {call(13, R"({"arguments":{}})"),
       R"({"jsonrpc":"2.0","id":13,"error":{"code":-32601,"message":"tools/call"}})"},
      {call(14, R"({"name":"echo","arguments":[1]})"),
       R"({"jsonrpc":"2.0","id":14,"error":{"code":-32601,"message":"tools/call"}})"},
      {call(15, R"({"name":"boom"})"),
       R"({"jsonrpc":"2.0","id":15,"error":{"code":-32603,"message":"Internal error: exploded"}})"},
  };
  for (const auto& c : cases) {
    // Every row gets a fresh server, so no row depends on an earlier one. lines[0] is the
    // initialize answer and lines[1] the one under test.
    const auto lines = session({initialize("1", "2025-11-25") + "\n", c.request + "\n"});
    ASSERT_EQ(lines.size(), 2u) << c.request;
    EXPECT_EQ(lines[1], c.answer);
  }
}

TEST(Serving, SkippedLinesGoOnAndOtherUndecodableLinesEndTheReading) {
  const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  const std::string answer = R"({"jsonrpc":"2.0","id":1,"result":{}})";
  struct Case {
    const char* name;
    std::string middle;
    // It is 2 when the middle line is passed over and the second ping is reached, and 1 when
    // reading ends at the middle line.
    std::size_t answers;  // answers after the initialize answer
  };
  const std::vector<Case> cases = {
      {"unknown notification without id", R"({"method":"notifications/foo"})", 2},
      {"unknown method without id", R"({"method":"foo/bar","params":{}})", 2},
      {"notification with an id", R"({"jsonrpc":"2.0","id":9,"method":"notifications/zzz"})", 2},
      {"known notification",
       R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":1}})", 2},
      {"reply from the peer", R"({"jsonrpc":"2.0","id":1,"result":{}})", 2},
      {"empty line", "", 1},
      {"white space", " \t ", 1},
      {"request method without id", R"({"method":"tools/list"})", 1},
      {"batch", "[" + ping + "]", 1},
      {"fractional id", R"({"jsonrpc":"2.0","id":2.5,"method":"ping"})", 1},
  };
  for (const auto& c : cases) {
    std::expected<ServeEnd, std::string> outcome;
    const auto lines =
        session({initialize("0", "2025-11-25") + "\n", ping + "\n", c.middle + "\n", ping + "\n"},
                &outcome);
    ASSERT_EQ(lines.size(), 1 + c.answers) << c.name;
    // Both pings carry the same id, so their answers are identical and the order in which they are
    // written does not matter.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], answer) << c.name;
    // After the handshake an undecodable line counts as the end of input: what was read is still
    // answered and serving ends normally.
    EXPECT_EQ(outcome, ServeEnd::drained) << c.name;
  }
}

TEST(Serving, AnswersOtherRequestsWhileAToolCallWaits) {
  auto gate = std::make_shared<Gate>();
  ServingHarness harness(make_dispatcher(gate));
  harness.send_line(initialize("0", "2025-11-25"));
  // Takes the initialize answer off the pipe so that the next read returns the ping's.
  harness.read_line();
  harness.send_line(call(1, R"({"name":"wait"})"));
  // Without this the ping could be answered before the call had started, and the test would prove
  // nothing.
  gate->wait_entered();
  harness.send_line(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
  EXPECT_EQ(harness.read_line(), R"({"jsonrpc":"2.0","id":2,"result":{}})");
  harness.send_line(call(3, R"({"name":"echo","arguments":{"x":1}})"));
  EXPECT_EQ(
      harness.read_line(),
      R"({"jsonrpc":"2.0","id":3,"result":{"content":[{"type":"text","text":"{\"x\":1}"}],"isError":false}})");
  // The input ends while the call is still waiting: its answer is still written.
  harness.close_input();
  // Comes before finish(), which reads until the server closes its output and so would wait on the
  // blocked call.
  gate->release();
  std::expected<ServeEnd, std::string> outcome;
  EXPECT_EQ(
      harness.finish(&outcome),
      (std::vector<std::string>{
          R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"done"}],"isError":false}})"}));
  EXPECT_EQ(outcome, ServeEnd::drained);
}

TEST(Serving, ARequestReadTogetherWithAWaitingCallIsAnsweredMeanwhile) {
  auto gate = std::make_shared<Gate>();
  ServingHarness harness(make_dispatcher(gate));
  harness.send_line(initialize("0", "2025-11-25"));
  harness.read_line();
  // One write: the thread that reads the call finds the ping already read with it.
  harness.send(call(1, R"({"name":"wait"})") + "\n" +
               R"({"jsonrpc":"2.0","id":2,"method":"ping"})" + "\n");
  // Makes sure the call is blocked before the ping's answer is read, so a server that kept the
  // ping behind the call would hang here or at the next line.
  gate->wait_entered();
  EXPECT_EQ(harness.read_line(), R"({"jsonrpc":"2.0","id":2,"result":{}})");
  gate->release();
  EXPECT_EQ(
      harness.finish(),
      (std::vector<std::string>{
          R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"done"}],"isError":false}})"}));
}

TEST(Serving, InputFromARegularFileIsReadOnWhileACallWaits) {
  // A file cannot be watched for more bytes the way a pipe can. The ping is long enough that
  // the first read ends inside it, after the waiting call.
  char path[] = "/tmp/vantrel-serving-XXXXXX";
  // The descriptor keeps the file usable after the unlink, and the file vanishes once it is
  // closed.
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  ::unlink(path);
  // The padding makes the ping line over 100000 bytes long.
  const std::string input = initialize("0", "2025-11-25") + "\n" + call(1, R"({"name":"wait"})") +
                            "\n" + R"({"jsonrpc":"2.0","id":2,"method":"ping","params":{"pad":")" +
                            std::string(100000, 'p') + "\"}}\n";
  ASSERT_EQ(::write(file, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // The server reads through this same descriptor, whose offset the write left at the end of the
  // file.
  ASSERT_EQ(::lseek(file, 0, SEEK_SET), 0);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  auto gate = std::make_shared<Gate>();
  std::expected<ServeEnd, std::string> outcome;
  // The thread captures locals by reference, so it must be joined before they go out of scope.
  // From here on the checks are EXPECT: an ASSERT would return with the thread still joinable, and
  // its destructor would terminate the process.
  std::thread serving([&] {
    {
      // The inner block destroys the server before its output descriptor is closed.
      StdioServer server(file, out[1]);
      outcome = server.serve(make_dispatcher(gate));
    }
    ::close(out[1]);
  });
  FdLines answers(out[0]);
  EXPECT_EQ(answers.next(), initialize_answer("0", "2025-11-25"));
  gate->wait_entered();
  EXPECT_EQ(answers.next(), R"({"jsonrpc":"2.0","id":2,"result":{}})");
  gate->release();
  EXPECT_EQ(
      answers.next(),
      R"({"jsonrpc":"2.0","id":1,"result":{"content":[{"type":"text","text":"done"}],"isError":false}})");
  // The end of output arrives only when the serving thread closes out[1], so this also waits for
  // serve() to return.
  EXPECT_EQ(answers.next(), std::nullopt);
  // outcome is written by that thread and may be read only after the join.
  serving.join();
  ::close(out[0]);
  ::close(file);
  EXPECT_EQ(outcome, ServeEnd::drained);
}

TEST(Serving, ACallStillRunningWhenTheDrainEndsIsNeverAnswered) {
  auto gate = std::make_shared<Gate>();
  ServeOptions options;
  // Gives calls still running at the end of input no time to finish.
  options.drain_limit = std::chrono::milliseconds(0);
  ServingHarness harness(make_dispatcher(gate), options);
  harness.send_line(initialize("0", "2025-11-25"));
  harness.read_line();
  harness.send_line(call(1, R"({"name":"wait"})"));
  // The call has to be running when the input ends; otherwise the test would not cover a call cut
  // off midway.
  gate->wait_entered();
  std::expected<ServeEnd, std::string> outcome;
  // Returns although the tool is still blocked, which shows that serving does not wait for it
  // beyond the limit.
  EXPECT_EQ(harness.finish(&outcome), std::vector<std::string>{});
  EXPECT_EQ(outcome, ServeEnd::drain_timed_out);
  // Only now, with the outcome checked, may the tool go on; an earlier release could let its
  // answer through.
  gate->release();
}

TEST(Serving, ManyAnswersThroughASmallQueueStayWholeAndComplete) {
  ServeOptions options;
  // Far fewer slots and threads than the 300 calls, so answers must queue up and requests must
  // wait their turn.
  options.answer_queue_capacity = 2;
  options.max_request_threads = 3;
  ServingHarness harness(make_dispatcher(std::make_shared<Gate>()), options);
  harness.send_line(initialize("0", "2025-11-25"));
  const std::string big(5000, 'q');
  // The peer writes and reads at once, as a real client does.
  std::thread sender([&] {
    for (int i = 1; i <= 300; ++i) {
      harness.send_line(call(i, R"({"name":"echo","arguments":{"v":")" + big + "\"}}"));
    }
    // Without this the server would see no end of input, and the reading loop would not reach
    // "<eof>".
    harness.close_input();
  });
  std::vector<std::string> lines;
  for (std::string line = harness.read_line(); line != "<eof>"; line = harness.read_line()) {
    lines.push_back(line);
  }
  // Comes before the ASSERT, which could otherwise leave the function with the thread unjoined.
  sender.join();
  // One initialize answer plus 300 call answers.
  ASSERT_EQ(lines.size(), 301u);
  std::set<std::string> ids;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Parsing throws if the bytes of two answers were mixed in one line.
    const Json answer = Json::parse(lines[i]);
    ids.insert(answer.at("id").dump());
    EXPECT_EQ(answer.at("result").at("content").at(0).at("text"), R"({"v":")" + big + "\"}");
  }
  // Answers may come in any order, so ids are collected in a set: 300 lines with 300 different ids
  // mean one answer for each call.
  EXPECT_EQ(ids.size(), 300u);
}

// Writing to a pipe without a reader raises SIGPIPE, which by default kills the process. The
// failure has to come back as the error of serve() instead.
TEST(Serving, AClosedOutputDoesNotEndTheProcess) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ::close(out[0]);  // nobody reads the answers
  const std::string input = initialize("1", "2025-11-25") + "\n";
  // One short line fits in the pipe's buffer, so it can be written before anything reads it.
  ASSERT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(in[1]);
  std::expected<ServeEnd, std::string> outcome;
  {
    StdioServer server(in[0], out[1]);
    // Runs on the test's own thread, which works because the input is already complete and closed.
    outcome = server.serve(make_dispatcher(std::make_shared<Gate>()));
  }
  ASSERT_FALSE(outcome.has_value());
  // Only the start and the end of the text are fixed; the part between them is left open.
  EXPECT_TRUE(outcome.error().starts_with("Send message error ")) << outcome.error();
  EXPECT_TRUE(outcome.error().ends_with(", when sending initialize response")) << outcome.error();
  ::close(in[0]);
  ::close(out[1]);
}

TEST(ToolRegistryTest, RefusesDuplicateNames) {
  // Two copies of one entry. The null handler does no harm, because the constructor throws before
  // any call could be made.
  std::vector<ToolEntry> tools(2, ToolEntry{"same", "d", Json::object(), nullptr});
  EXPECT_THROW(ToolRegistry{std::move(tools)}, std::invalid_argument);
}

}  // namespace
}  // namespace vantrel::mcp
