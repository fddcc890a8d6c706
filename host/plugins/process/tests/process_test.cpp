/*
 * Tests the process plug-in at three levels: ProcessControl with recorded launches and exits,
 * spawn_detached with real child processes, and the two commands sent through the dispatcher as
 * the page would. Recorder replaces both the launcher and the exit function, so a test can see a
 * restart or an exit without its own process ending. Setting its failure makes launches fail,
 * which shows that the exit function is then left uncalled.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "acl/authority.hpp"
#include "process/plugin.hpp"
#include "process/process_control.hpp"
#include "test_db.hpp"

namespace vantrel::process {
namespace {

// Both functions it hands out capture `this`, so a Recorder must stay in place and outlive the
// ProcessControl that holds them; the tests declare it first, so it is destroyed last.
struct Recorder {
  std::vector<std::pair<std::filesystem::path, std::vector<std::string>>> started;
  std::vector<int> exits;
  std::optional<std::string> failure;

  Launcher launcher() {
    return [this](const std::filesystem::path& program,
                  const std::vector<std::string>& arguments) -> std::expected<void, std::string> {
      // Recorded before the failure is returned, so a failed launch still counts as one attempt.
      started.emplace_back(program, arguments);
      if (failure) return std::unexpected(*failure);
      return {};
    };
  }
  std::function<void(int)> exit() {
    return [this](int code) { exits.push_back(code); };
  }
};

TEST(ProcessControl, TakesTheRunningProgramAndItsArguments) {
  const char* argv[] = {"whatever-name", "--flag", "two words", ""};
  // The count of 4 includes argv[0], which is skipped, so three arguments remain and the empty
  // last one is kept.
  auto identity = current_program(4, argv);
  EXPECT_EQ(identity.executable, std::filesystem::read_symlink("/proc/self/exe"));
  EXPECT_EQ(identity.arguments, (std::vector<std::string>{"--flag", "two words", ""}));
}

TEST(ProcessControl, RestartStartsTheSameProgramThenEnds) {
  struct Case {
    std::optional<std::string> launch_failure;
    std::vector<int> exits;
  };
  const Case cases[] = {{std::nullopt, {0}}, {"cannot start /x: Permission denied", {}}};
  for (const auto& c : cases) {
    Recorder recorder;
    recorder.failure = c.launch_failure;
    ProcessControl control({"/opt/vantrel/vantrel", {"--a", "b c"}}, recorder.launcher(),
                           recorder.exit());
    auto result = control.restart();
    EXPECT_EQ(result.has_value(), !c.launch_failure);
    if (c.launch_failure) {
      EXPECT_EQ(result.error(), *c.launch_failure);
    }
    ASSERT_EQ(recorder.started.size(), 1u);
    EXPECT_EQ(recorder.started[0].first, "/opt/vantrel/vantrel");
    EXPECT_EQ(recorder.started[0].second, (std::vector<std::string>{"--a", "b c"}));
    EXPECT_EQ(recorder.exits, c.exits) << "the program ends only after a successful start";
  }
}

TEST(ProcessControl, ExitPassesTheCode) {
  Recorder recorder;
  ProcessControl control({"/bin/true", {}}, recorder.launcher(), recorder.exit());
  control.exit(7);
  EXPECT_EQ(recorder.exits, std::vector<int>{7});
  EXPECT_TRUE(recorder.started.empty());
}

TEST(Spawn, PassesArgumentsWithoutAShell) {
  host::testing::TempDir dir;
  // Shell syntax in an argument stays part of one file name.
  auto target = dir.path() / "a; touch injected $(x)";
  ASSERT_TRUE(spawn_detached("touch", {target.string()}));
  // spawn_detached returns without waiting for touch, so the file may appear later; the loop looks
  // every 5 ms and gives up after 20 s.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "injected"));
}

TEST(Spawn, ReportsAProgramThatCannotStart) {
  // The path has a slash, so PATH is not searched and the failed exec comes back as the result of
  // the spawn call.
  auto missing = spawn_detached("/nonexistent/vantrel", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "cannot start /nonexistent/vantrel: No such file or directory");
}

}  // namespace
}  // namespace vantrel::process

namespace vantrel::process {
namespace {

using host::dispatch::Caller;
using host::dispatch::Json;

TEST(ProcessPlugin, ExitAndRestartFromThePage) {
  Recorder recorder;
  recorder.failure = "cannot start /opt/vantrel/vantrel: No such file or directory";
  host::dispatch::Dispatcher dispatcher(
      {std::make_shared<host::acl::Authority>(host::acl::resolve_main_window()),
       {"vantrel://localhost"},
       1});
  dispatcher.add_plugin(make_plugin(std::make_shared<ProcessControl>(
      ProgramIdentity{"/opt/vantrel/vantrel", {"--x"}}, recorder.launcher(), recorder.exit())));
  Caller page{"main", "vantrel://localhost/"};

  auto restarted = dispatcher.invoke_and_wait("plugin:process|restart", page, Json::object());
  ASSERT_FALSE(restarted);
  EXPECT_EQ(restarted.error(), *recorder.failure);
  EXPECT_TRUE(recorder.exits.empty()) << "a failed restart keeps the program running";

  struct Case {
    Json code;
    bool valid;
  };
  // 4294967296 is a whole number but one past the largest unsigned 32-bit value, 1.5 is no integer
  // and "7" is text; each must be refused before the exit function is called.
  const Case cases[] = {{7, true}, {-3, true}, {"7", false}, {4294967296LL, false}, {1.5, false}};
  for (const auto& c : cases) {
    recorder.exits.clear();
    auto result = dispatcher.invoke_and_wait("plugin:process|exit", page, {{"code", c.code}});
    EXPECT_EQ(result.has_value(), c.valid) << c.code.dump();
    if (c.valid) {
      EXPECT_EQ(recorder.exits, std::vector<int>{c.code.get<int>()});
    } else {
      EXPECT_TRUE(recorder.exits.empty()) << c.code.dump();
    }
  }
}

}  // namespace
}  // namespace vantrel::process
