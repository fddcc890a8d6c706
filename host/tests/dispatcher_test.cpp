/*
 * Exercises the dispatcher from outside: calls go in with a key, a caller and JSON arguments, pass
 * the access check, and only then reach a plug-in's command. The tests register small plug-ins
 * that record what ran, on which thread and in what order, then compare outcomes and error texts.
 * Most calls use invoke_and_wait, which returns once the call has settled, so the recorded state
 * can be read right after it. The last test uses the callback form to keep calls open. Origin
 * parsing, which the access check depends on, has its own table.
 */
#include "dispatch/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acl/authority.hpp"

namespace {

using namespace vantrel::host;
using dispatch::Caller;
using dispatch::Dispatcher;
using dispatch::Json;
using dispatch::Outcome;
using dispatch::Plugin;
using dispatch::RunOn;

constexpr const char* app_page = "vantrel://localhost/index.html";

// Two workers is a small number on purpose of the tests below: ten hanging calls would fill them
// if they ran there.
dispatch::Options main_window_options() {
  return {.gate = std::make_shared<acl::Authority>(acl::resolve_main_window()),
          .local_origins = {"vantrel://localhost"},
          .worker_threads = 2};
}

// Registers every catalogued family with commands that record that they ran.
struct Recorder {
  // Commands run on worker threads, so additions to the list are guarded.
  std::mutex mutex;
  std::vector<std::string> ran;
  // The handlers keep a pointer to this Recorder, so it must exist for as long as a command can
  // run.
  void add_all(Dispatcher& dispatcher) {
    for (const auto& manifest : acl::catalogue()) {
      // A manifest without a family gives no plug-in name to register under.
      if (manifest.family.empty()) continue;
      Plugin plugin{.name = manifest.family, .commands = {}, .set_up = {}, .on_exit = {}};
      for (const auto& command : manifest.commands) {
        plugin.commands[command] = {[this](const dispatch::Invocation& call) -> Outcome {
                                      std::lock_guard lock{mutex};
                                      ran.push_back(call.key);
                                      // Echoing the arguments lets the test see that they reached
                                      // the command unchanged.
                                      return Json{{"ran", call.key}, {"args", call.args}};
                                    },
                                    RunOn::worker};
      }
      dispatcher.add_plugin(std::move(plugin));
    }
  }
};

TEST(Dispatcher, RunsGrantedCommandsAndRefusesTheRestBeforeTheyRun) {
  Dispatcher dispatcher{main_window_options()};
  Recorder recorder;
  recorder.add_all(dispatcher);
  // A second authority built from the same rules predicts each answer, so this loop tests that the
  // dispatcher obeys its gate, not which commands the rules grant.
  auto authority = acl::Authority{acl::resolve_main_window()};
  std::vector<std::string> expected_runs;
  for (const auto& manifest : acl::catalogue()) {
    for (const auto& command : manifest.commands) {
      const std::string key = "plugin:" + manifest.family + "|" + command;
      SCOPED_TRACE(key);
      const bool granted = authority.admit(key, "main", true).has_value();
      // Waiting for each call keeps the recorded order equal to the loop's order, which the final
      // comparison needs.
      auto outcome = dispatcher.invoke_and_wait(key, {"main", app_page}, Json{{"x", 1}});
      if (granted) {
        expected_runs.push_back(key);
        ASSERT_TRUE(outcome.has_value()) << outcome.error();
        EXPECT_EQ((*outcome)["args"], (Json{{"x", 1}}));
      } else {
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), "Command " + key + " not allowed by ACL");
      }
      // Another window, another origin, a look-alike origin: refused.
      for (const Caller& caller :
           {Caller{"settings", app_page}, Caller{"main", "https://example.org/index.html"},
            Caller{"main", "vantrel://localhost.example.org/"}, Caller{"main", "http://localhost/"},
            Caller{"main", ""}}) {
        auto refused = dispatcher.invoke_and_wait(key, caller, Json::object());
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), "Command " + key + " not allowed by ACL");
      }
    }
  }
  // Equality also proves that no refused call reached its command, since one would have left an
  // extra entry.
  EXPECT_EQ(recorder.ran, expected_runs);
  // Two empty lists would be equal as well; the fixed count keeps the test from passing on an
  // empty catalogue and flags a change in what is granted.
  EXPECT_EQ(recorder.ran.size(), 104u);
}

TEST(Dispatcher, AnswersNotFoundOnlyAfterTheCheck) {
  Dispatcher dispatcher{main_window_options()};
  std::atomic<int> runs = 0;
  // Registers "select" alone, so "execute" is granted by the rules yet absent from the plug-in.
  dispatcher.add_plugin({.name = "sql",
                         .commands = {{"select", {[&](const auto&) -> Outcome {
                                         ++runs;
                                         return Json::array();
                                       }}}},
                         .set_up = {},
                         .on_exit = {}});
  struct Row {
    const char* key;
    const char* page;
    const char* text;
  };
  // The check comes first, so an unknown family reads as not allowed and not as missing. "greet"
  // shows both sides: from the app page it is looked up and not found, from another origin it is
  // refused before any lookup.
  const std::vector<Row> rows = {
      // Granted, but the plug-in lacks the command / the family has no plug-in.
      {"plugin:sql|execute", app_page, "Command plugin:sql|execute not found"},
      {"plugin:window|title", app_page, "Command plugin:window|title not found"},
      // Host commands (no prefix): the host has none; other pages are refused first.
      {"greet", app_page, "Command greet not found"},
      {"greet", "https://example.org/", "Command greet not allowed by ACL"},
      {"plugin:nothing|here", app_page, "Command plugin:nothing|here not allowed by ACL"},
  };
  for (const auto& row : rows) {
    auto outcome = dispatcher.invoke_and_wait(row.key, {"main", row.page}, nullptr);
    ASSERT_FALSE(outcome.has_value()) << row.key;
    EXPECT_EQ(outcome.error(), row.text);
  }
  // None of the failing rows ran the handler; the call below then shows that the same handler does
  // run when key and page are right.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(dispatcher.invoke_and_wait("plugin:sql|select", {"main", app_page}, nullptr));
  EXPECT_EQ(runs, 1);
}

TEST(Dispatcher, SettlesEveryCallAndRunsCommandsWhereTheySay) {
  Dispatcher dispatcher{main_window_options()};
  const auto caller_thread = std::this_thread::get_id();
  // Plain variables are enough although a command may write them from another thread, because
  // invoke_and_wait returns after the command has finished.
  std::thread::id restart_thread;
  std::thread::id exit_thread;
  dispatcher.add_plugin({.name = "process",
                         .commands = {{"restart",
                                       {[&](const auto&) -> Outcome {
                                          restart_thread = std::this_thread::get_id();
                                          return nullptr;
                                        },
                                        RunOn::caller}},
                                      {"exit", {[&](const auto&) -> Outcome {
                                         exit_thread = std::this_thread::get_id();
                                         // An exception must settle the call as an error carrying
                                         // its text; otherwise the waiting caller would never get
                                         // an answer.
                                         throw std::runtime_error("could not exit");
                                       }}}},
                         .set_up = {},
                         .on_exit = {}});
  auto restarted =
      dispatcher.invoke_and_wait("plugin:process|restart", {"main", app_page}, nullptr);
  EXPECT_TRUE(restarted.has_value());
  EXPECT_EQ(restart_thread, caller_thread);
  auto exited = dispatcher.invoke_and_wait("plugin:process|exit", {"main", app_page}, nullptr);
  ASSERT_FALSE(exited.has_value());
  EXPECT_EQ(exited.error(), "could not exit");
  // "exit" names no place to run, and the default takes it off the calling thread, unlike
  // "restart" with RunOn::caller.
  EXPECT_NE(exit_thread, caller_thread);
}

TEST(Dispatcher, SetsPluginsUpInOrderStopsAtTheFirstFailureAndRunsExitHandlersOnce) {
  Dispatcher dispatcher{main_window_options()};
  std::vector<std::string> events;
  // The handlers outlive this call, so they copy the name and the flag; the event list is shared
  // by reference to record one common order.
  auto plugin = [&](std::string name, bool fails) {
    return Plugin{
        .name = name,
        .commands = {},
        .set_up = [&events, name, fails](const Json& settings) -> std::expected<void, std::string> {
          events.push_back("set up " + name + " " + settings.dump());
          if (fails) return std::unexpected("no data folder");
          return {};
        },
        .on_exit = [&events, name] { events.push_back("exit " + name); }};
  };
  dispatcher.add_plugin(plugin("process", false));
  dispatcher.add_plugin(plugin("sql", true));
  dispatcher.add_plugin(plugin("opener", false));
  // A name can be registered once. The refused duplicate leaves nothing behind: "exit sql" appears
  // a single time below.
  EXPECT_THROW(dispatcher.add_plugin(plugin("sql", false)), std::invalid_argument);

  // Each plug-in gets the settings stored under its own name. "process" has none here and receives
  // null.
  auto result = dispatcher.set_up_plugins(Json{{"sql", {{"preload", {"sqlite:vantrel.db"}}}}});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "failed to set up plugin \"sql\": no data folder");
  // The second call adds no events. The first runs the handlers in registration order, including
  // that of "sql", whose set-up failed, and of "opener", whose set-up was never reached.
  dispatcher.run_exit_handlers();
  dispatcher.run_exit_handlers();
  EXPECT_EQ(events, (std::vector<std::string>{"set up process null",
                                              R"(set up sql {"preload":["sqlite:vantrel.db"]})",
                                              "exit process", "exit sql", "exit opener"}));
}

struct RecordingSink : dispatch::ChannelSink {
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, Json>> messages;
  // Called from the thread that runs the command, hence the lock around the list.
  void send(std::uint64_t id, const Json& message) override {
    std::lock_guard lock{mutex};
    messages.emplace_back(id, message);
  }
};

TEST(Dispatcher, DeliversChannelMessagesInOrderAndRejectsBadChannelArguments) {
  Dispatcher dispatcher{main_window_options()};
  dispatcher.add_plugin(
      {.name = "updater",
       .commands = {{"download", {[](const dispatch::Invocation& call) -> Outcome {
                       // The handler passes a channel error on as its own outcome, which is how
                       // the text checked at the end reaches the caller.
                       auto channel = call.channel("onEvent");
                       if (!channel) return std::unexpected(channel.error());
                       for (int i = 0; i < 50; ++i) channel->send(Json{{"n", i}});
                       return nullptr;
                     }}}},
       .set_up = {},
       .on_exit = {}});
  auto sink = std::make_shared<RecordingSink>();
  // The number after the "__CHANNEL__:" prefix is the channel id, so the sink should see 7 with
  // each message.
  auto ok = dispatcher.invoke_and_wait("plugin:updater|download", {"main", app_page},
                                       Json{{"rid", 1}, {"onEvent", "__CHANNEL__:7"}}, sink);
  ASSERT_TRUE(ok.has_value());
  // The 50 messages must have arrived by the time the call settles. Checking the count first keeps
  // the indexing below in range.
  ASSERT_EQ(sink->messages.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(sink->messages[static_cast<std::size_t>(i)].first, 7u);
    EXPECT_EQ(sink->messages[static_cast<std::size_t>(i)].second["n"], i);
  }
  // The cases are a missing argument, a number instead of a string, a prefix without an id, an id
  // followed by a letter, and an id without the prefix. They share one error text.
  for (const Json& args : {Json::object(), Json{{"onEvent", 7}}, Json{{"onEvent", "__CHANNEL__:"}},
                           Json{{"onEvent", "__CHANNEL__:7x"}}, Json{{"onEvent", "7"}}}) {
    auto bad =
        dispatcher.invoke_and_wait("plugin:updater|download", {"main", app_page}, args, sink);
    ASSERT_FALSE(bad.has_value()) << args.dump();
    EXPECT_EQ(bad.error(), "missing channel argument `onEvent`");
  }
}

TEST(OriginOf, KeepsSchemeHostAndPortOnly) {
  struct Row {
    const char* url;
    const char* origin;
  };
  const std::vector<Row> rows = {
      {"vantrel://localhost/index.html", "vantrel://localhost"},
      {"vantrel://localhost", "vantrel://localhost"},
      {"VANTREL://LocalHost/x?y#z", "vantrel://localhost"},
      {"http://127.0.0.1:4321/assets/a.js", "http://127.0.0.1:4321"},
      {"http://user@vantrel.example:8/x", "http://vantrel.example:8"},
      {"http://127.0.0.1:4321", "http://127.0.0.1:4321"},
      {"about:blank", ""},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(dispatch::origin_of(row.url), row.origin) << row.url;
}

// Commands that wait on the network run on threads of their own: however many of them
// hang, the workers still answer the database, and the dispatcher's end waits for them.
TEST(Dispatcher, CommandsOnTheirOwnThreadsNeverHoldTheWorkers) {
  // The promise and the counter are declared outside the block so that they outlive the
  // dispatcher, whose end still waits for threads using them.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> settled = 0;
  {
    Dispatcher dispatcher{main_window_options()};
    dispatcher.add_plugin({.name = "updater",
                           .commands = {{"check",
                                         {[released](const dispatch::Invocation&) -> Outcome {
                                            // Each call blocks here until the test sets the
                                            // promise; a shared future lets the ten of them wait
                                            // on the same one.
                                            released.wait();
                                            return Json(nullptr);
                                          },
                                          RunOn::own_thread}}},
                           .set_up = {},
                           .on_exit = {}});
    dispatcher.add_plugin(
        {.name = "sql",
         .commands = {{"select",
                       {[](const dispatch::Invocation&) -> Outcome { return Json::array(); },
                        RunOn::worker}}},
         .set_up = {},
         .on_exit = {}});
    // Ten calls against two workers: if they ran on the workers, the select below would find none
    // free. invoke returns without waiting and reports through the callback.
    for (int i = 0; i < 10; ++i)
      dispatcher.invoke("plugin:updater|check", {"main", app_page}, Json::object(), nullptr,
                        [&settled](Outcome outcome) {
                          EXPECT_TRUE(outcome.has_value());
                          ++settled;
                        });
    auto rows = dispatcher.invoke_and_wait("plugin:sql|select", {"main", app_page},
                                           Json{{"db", "sqlite:x.db"}, {"query", "SELECT 1"}});
    ASSERT_TRUE(rows.has_value()) << rows.error();
    // Still zero, so the select was answered while the ten calls were hanging.
    EXPECT_EQ(settled.load(), 0);
    // Must happen before the block ends, because the dispatcher's destructor waits for these calls
    // and would otherwise never return.
    release.set_value();
  }
  // Read after the destructor has run, so the ten callbacks are complete.
  EXPECT_EQ(settled.load(), 10);
}

}  // namespace
