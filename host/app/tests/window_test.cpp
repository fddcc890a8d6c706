// The real desktop program under an X server (the test script runs it in xvfb-run):
// its window, its database, its exit codes, and what its page can and cannot do.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "acl/catalogue.hpp"
#include "https_server.hpp"
#include "signing.hpp"
#include "test_db.hpp"
#include "x11_screen.hpp"

extern char** environ;

namespace vantrel::app {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr auto kPatience = 90s;

// Waits, checking `done` often, until it holds or `limit` passes.
bool eventually(const std::function<bool()>& done, std::chrono::seconds limit = kPatience) {
  auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// A started program with its standard output and error collected line by line.
class Program {
 public:
  Program(const std::string& path, const std::vector<std::string>& arguments,
          const std::filesystem::path& home, bool with_display = true,
          const std::vector<std::string>& more_env = {}) {
    std::vector<std::string> env;
    auto replaced = [&](std::string_view entry) {
      return std::ranges::any_of(more_env, [&](const std::string& more) {
        return entry.substr(0, entry.find('=') + 1) == more.substr(0, more.find('=') + 1);
      });
    };
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      if (entry.starts_with("HOME=") || entry.starts_with("XDG_") ||
          (!with_display && entry.starts_with("DISPLAY=")) || replaced(entry))
        continue;
      env.emplace_back(entry);
    }
    env.insert(env.end(), more_env.begin(), more_env.end());
    env.push_back("HOME=" + home.string());
    env.push_back("NO_AT_BRIDGE=1");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2], err[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    EXPECT_EQ(::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    readers_.emplace_back([this, fd = out[0]] { read_lines(fd, stdout_); });
    readers_.emplace_back([this, fd = err[0]] { read_lines(fd, stderr_); });
  }

  ~Program() {
    if (!exit_code_) {
      ::kill(pid_, SIGKILL);
      wait_exit(10s);
    }
    // A restarted program keeps the pipes open; do not wait for it.
    for (auto& reader : readers_) reader.detach();
  }

  pid_t pid() const { return pid_; }

  std::optional<int> wait_exit(std::chrono::seconds limit = kPatience) {
    eventually(
        [&] {
          int status = 0;
          rusage usage{};
          if (::wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            peak_memory_ = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
          }
          return exit_code_.has_value();
        },
        limit);
    return exit_code_;
  }

  // The most memory the program held at once, in bytes, once it has ended.
  std::optional<std::uint64_t> peak_memory() const { return peak_memory_; }

  // The first output line (of either stream) that `match` accepts, waiting for it.
  std::optional<std::string> wait_line(const std::function<bool(const std::string&)>& match,
                                       std::chrono::seconds limit = kPatience) {
    std::unique_lock lock(mutex_);
    std::optional<std::string> found;
    changed_.wait_for(lock, limit, [&] {
      for (const auto* lines : {&stdout_, &stderr_})
        for (const auto& line : *lines)
          if (match(line)) return (found = line), true;
      return false;
    });
    return found;
  }

  std::vector<std::string> out_lines() {
    std::lock_guard lock(mutex_);
    return stdout_;
  }
  // Both streams; the web view writes the page's console to standard error.
  std::vector<std::string> all_lines() {
    std::lock_guard lock(mutex_);
    auto lines = stdout_;
    lines.insert(lines.end(), stderr_.begin(), stderr_.end());
    return lines;
  }
  std::string err_text() {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const auto& line : stderr_) text += line + "\n";
    return text;
  }

 private:
  void read_lines(int fd, std::vector<std::string>& lines) {
    std::string pending;
    char buffer[4096];
    while (true) {
      auto n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t nl;
      while ((nl = pending.find('\n')) != std::string::npos) {
        {
          std::lock_guard lock(mutex_);
          lines.push_back(pending.substr(0, nl));
        }
        changed_.notify_all();
        pending.erase(0, nl + 1);
      }
    }
    ::close(fd);
  }

  pid_t pid_ = 0;
  std::optional<int> exit_code_;
  std::optional<std::uint64_t> peak_memory_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> stdout_, stderr_;
  std::vector<std::thread> readers_;
};

std::filesystem::path database_in(const std::filesystem::path& home) {
  return home / ".local/share/com.user.vantrel/vantrel.db";
}

std::string bookkeeping(const std::filesystem::path& file) {
  auto db = host::testing::open_db(file);
  std::string rows;
  auto stmt = db.prepare(
      "SELECT version, description, installed_on, success, hex(checksum), execution_time "
      "FROM _schema_migrations ORDER BY version");
  while (stmt.step()) {
    for (int c = 0; c < 6; ++c) rows += stmt.column_text(c) + "|";
    rows += "\n";
  }
  return rows;
}

class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!screen_.connected()) GTEST_FAIL() << "no X display: run these tests under xvfb-run";
  }
  // Starts the program, waits for its window and checks it; closes it and returns the
  // exit code.
  int start_and_close(const std::string& screenshot) {
    Program program(VANTREL_BIN, {}, home_.path());
    auto window = screen_.wait_window("Vantrel");
    EXPECT_TRUE(window) << program.err_text();
    if (!window) return -1;
    EXPECT_EQ(screen_.windows_titled("Vantrel").size(), 1u);
    EXPECT_EQ(screen_.size(*window), std::make_pair(1400, 800));
    EXPECT_TRUE(eventually([&] { return screen_.colours(*window) > 2; }))
        << "the window shows the embedded page";
    std::system(("import -window " + std::to_string(*window) + " " + screenshot).c_str());
    screen_.close(*window);
    auto code = program.wait_exit();
    EXPECT_TRUE(code.has_value());
    return code.value_or(-1);
  }

  // Closes the probe's window as a window manager does, once its page has registered its
  // work for the close.
  void close_once_ready(Program& probe) {
    auto window = screen_.wait_window("Vantrel");
    ASSERT_TRUE(window) << probe.err_text();
    ASSERT_TRUE(probe.wait_line([](const std::string& l) {
      return l.find("\"close-ready\"") != l.npos;
    })) << probe.err_text();
    screen_.close(*window);
  }

  // One connection for all tests: the X server resets whenever its last client leaves.
  static inline Screen screen_;
  host::testing::TempDir home_;
};

TEST_F(DesktopWindow, FirstStartCreatesTheDatabaseAndASecondAppliesNothing) {
  EXPECT_EQ(start_and_close(SCREENSHOT_DIR "/first-start.png"), 0);
  auto file = database_in(home_.path());
  ASSERT_TRUE(std::filesystem::exists(file));
  auto db = host::testing::open_db(file);
  EXPECT_EQ(host::testing::scalar_int(db, "SELECT count(*) FROM _schema_migrations"), 4);
  EXPECT_EQ(host::testing::scalar_text(db, "PRAGMA journal_mode"), "wal");
  auto first = bookkeeping(file);

  EXPECT_EQ(start_and_close(SCREENSHOT_DIR "/second-start.png"), 0);
  EXPECT_EQ(bookkeeping(file), first) << "the second start applies nothing";
  EXPECT_TRUE(screen_.windows_titled("Vantrel").empty());
}

// Programs started together on a new home all open their window; the database is made
// once, in WAL, and the data folder and database files are the user's alone whatever
// the umask.
TEST_F(DesktopWindow, ProgramsStartingTogetherOnANewHomeAllOpen) {
  for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    host::testing::TempDir home;
    const mode_t previous = ::umask(mask);
    std::vector<std::unique_ptr<Program>> programs;
    for (int i = 0; i < 3; ++i)
      programs.push_back(
          std::make_unique<Program>(VANTREL_BIN, std::vector<std::string>{}, home.path()));
    ::umask(previous);
    auto one_ended = [&] {
      return std::ranges::any_of(programs, [](auto& p) { return p->wait_exit(0s).has_value(); });
    };
    eventually([&] { return screen_.windows_titled("Vantrel").size() == 3 || one_ended(); });
    auto windows = screen_.windows_titled("Vantrel");
    EXPECT_EQ(windows.size(), 3u);
    for (auto window : windows) screen_.close(window);
    for (auto& program : programs) EXPECT_EQ(program->wait_exit(), 0) << program->err_text();

    auto file = database_in(home.path());
    EXPECT_EQ(host::testing::file_rights(file.parent_path()), 0700u);
    EXPECT_EQ(host::testing::file_rights(file), 0600u);
    auto db = host::testing::open_db(file);
    EXPECT_EQ(host::testing::scalar_text(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(host::testing::scalar_int(db, "SELECT count(*) FROM _schema_migrations"), 4);
  }
}

TEST_F(DesktopWindow, StartUpFailuresEndWith101AndNoWindow) {
  struct Case {
    const char* what;
    const char* change;  // applied to a migrated database; nullptr: none
    std::string message;
    bool display = true;
    // Another process holds the data folder's lock all along, as a start that hangs does.
    bool folder_held = false;
  };
  host::testing::TempDir held_home;
  const auto held_folder = database_in(held_home.path()).parent_path();
  const Case cases[] = {
      {"changed migration", "UPDATE _schema_migrations SET checksum = X'00' WHERE version = 2",
       "error while running vantrel application: failed to set up plugin \"sql\": migration 2 "
       "was previously applied but has been modified"},
      {"unknown migration",
       "INSERT INTO _schema_migrations (version, description, success, checksum, execution_time) "
       "VALUES (99, 'later', 1, X'00', 0)",
       "error while running vantrel application: failed to set up plugin \"sql\": migration 99 "
       "was previously applied but is missing in the resolved migrations"},
      {"no display", nullptr, "error while running vantrel application: cannot open the display",
       false},
      {"data folder held", nullptr,
       "error while running vantrel application: failed to set up plugin \"sql\": timed out "
       "after 10 seconds waiting for another process to release the lock on the data folder " +
           held_folder.string(),
       true, true},
  };
  for (const auto& c : cases) {
    host::testing::TempDir fresh_home;
    const auto& home = c.folder_held ? held_home : fresh_home;
    auto file = database_in(home.path());
    if (c.change) {
      std::filesystem::create_directories(file.parent_path());
      ASSERT_EQ(std::system((std::string(MIGRATE_TOOL) + " " + file.string()).c_str()), 0);
      auto db = host::testing::open_db(file);
      db.exec(c.change);
    }
    int held = -1;
    if (c.folder_held) {
      std::filesystem::create_directories(file.parent_path());
      held = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_EQ(::flock(held, LOCK_EX), 0);
    }
    Program program(VANTREL_BIN, {}, home.path(), c.display);
    EXPECT_EQ(program.wait_exit(), 101) << c.what;
    EXPECT_EQ(program.err_text(), c.message + "\n") << c.what;
    EXPECT_TRUE(screen_.windows_titled("Vantrel").empty()) << c.what;
    if (!c.change) {
      EXPECT_FALSE(std::filesystem::exists(file)) << c.what << ": set-up did not go on";
    }
    if (held >= 0) ::close(held);
  }
}

// The probe's reports, by name.
std::map<std::string, json> reports(const std::vector<std::string>& lines) {
  std::map<std::string, json> found;
  for (const auto& line : lines) {
    auto at = line.find("PROBE {");
    if (at == std::string::npos) continue;
    auto report = json::parse(line.substr(at + 6), nullptr, false);
    if (report.is_object()) found[report["name"]] = report["value"];
  }
  return found;
}

// The process whose command line holds `token`, other than `except`.
std::optional<pid_t> process_with(const std::string& token, pid_t except) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string cmdline((std::istreambuf_iterator<char>(in)), {});
    auto pid = static_cast<pid_t>(std::stoi(name));
    if (pid != except && cmdline.find(token) != std::string::npos) return pid;
  }
  return std::nullopt;
}

std::vector<std::string> arguments_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string cmdline((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < cmdline.size(); ++i)
    if (cmdline[i] == '\0') parts.push_back(cmdline.substr(start, i - start)), start = i + 1;
  return parts;
}

TEST_F(DesktopWindow, ThePageInTheRealWindow) {
  const std::string token = "--probe-run=" + std::to_string(::getpid()) + "-" +
                            std::to_string(Clock::now().time_since_epoch().count());
  const std::vector<std::string> arguments{token, "two words", ""};
  Program first(PROBE_BIN, arguments, home_.path());

  // The first instance works from the page, then restarts itself.
  ASSERT_TRUE(first.wait_line([](const std::string& l) { return l.find("\"clicks\"") != l.npos; }))
      << first.err_text();
  EXPECT_EQ(first.wait_exit(), 0) << "a restart ends the program with code 0";
  auto second = process_with(token, first.pid());
  ASSERT_TRUE(second) << "the program was started again";
  EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(*second) + "/exe"),
            std::filesystem::canonical(PROBE_BIN));
  auto expected_argv = arguments;
  expected_argv.insert(expected_argv.begin(), std::filesystem::canonical(PROBE_BIN).string());
  EXPECT_EQ(arguments_of(*second), expected_argv) << "the restart keeps the arguments";

  // The second instance navigates to a page of another origin, which tries the bridge.
  ASSERT_TRUE(first.wait_line([](const std::string& l) { return l.find("\"done\"") != l.npos; }))
      << first.err_text();
  auto found = reports(first.all_lines());

  EXPECT_EQ(found["load"], json({{"ok", true}, {"value", "sqlite:vantrel.db"}}));
  EXPECT_EQ(found["insert"]["value"][0], 1);
  EXPECT_EQ(found["select"],
            json({{"ok", true}, {"value", {{{"name", "Probe Client"}, {"id", "probe-client"}}}}}));
  EXPECT_EQ(found["sql-error"],
            json({{"ok", false},
                  {"error", "error returned from database: (code: 1) no such table: missing"}}));
  EXPECT_EQ(found["refused"],
            json({{"ok", false}, {"error", "Command plugin:window|set_title not allowed by ACL"}}));
  EXPECT_EQ(found["unknown-family"],
            json({{"ok", false}, {"error", "Command plugin:nothing|here not allowed by ACL"}}));
  EXPECT_EQ(found["open-file"],
            json({{"ok", false}, {"error", "Not allowed to open url file:///etc/passwd"}}));
  EXPECT_EQ(found["title"], "Vantrel");

  // The click script takes only new-window clicks on the four schemes.
  json clicks = found["clicks"];
  const std::map<std::string, json> taken = {
      {"blank-https", true},   {"blank-mailto", true}, {"ctrl-tel", true}, {"shift-http", true},
      {"span-inside", true},   {"shadow", true},       {"alt", false},     {"meta", false},
      {"middle", false},       {"no-target", false},   {"ftp", false},     {"javascript", false},
      {"prevented", "skipped"}};
  for (const auto& [name, value] : taken) EXPECT_EQ(clicks[name], value) << name;
  std::multiset<std::string> opened;
  for (const auto& line : first.out_lines())
    if (line.starts_with("PROBE-OPEN ")) opened.insert(line.substr(11));
  EXPECT_EQ(opened,
            (std::multiset<std::string>{
                "xdg-open https://example.org/blank", "xdg-open mailto:someone@example.org",
                "xdg-open tel:+3212345678", "xdg-open http://example.org/shift",
                "xdg-open https://example.org/inner", "xdg-open https://example.org/shadow"}));

  // Browser storage survived the restart; the foreign page reached nothing.
  EXPECT_EQ(found["start"], "restarted");
  EXPECT_TRUE(found["foreign-origin"].get<std::string>().starts_with("http://127.0.0.1:"));
  EXPECT_EQ(found["foreign-sql"],
            json({{"ok", false}, {"error", "Command plugin:sql|execute not allowed by ACL"}}));
  EXPECT_EQ(found["foreign-open"],
            json({{"ok", false}, {"error", "Command plugin:opener|open_url not allowed by ACL"}}));
  auto db = host::testing::open_db(database_in(home_.path()));
  EXPECT_EQ(host::testing::scalar_int(db, "SELECT count(*) FROM clients WHERE id = 'probe-client'"),
            1);
  EXPECT_EQ(host::testing::scalar_int(db, "SELECT count(*) FROM clients WHERE id = 'foreign'"), 0)
      << "the foreign page ran nothing";

  EXPECT_TRUE(std::filesystem::is_directory(home_.path() / ".local/share/com.user.vantrel/webview"))
      << "browser storage lives under the data folder";

  auto window = screen_.wait_window("Vantrel");
  ASSERT_TRUE(window);
  screen_.close(*window);
  EXPECT_TRUE(eventually([&] {
    return !std::filesystem::exists("/proc/" + std::to_string(*second));
  })) << "the restarted program ends when its window is closed";
}

// What a program needs in its environment to run with the thread guard preloaded: it
// ends the program when a WebKit or JavaScriptCore object is released off the main
// thread. A sanitizer runtime then no longer comes first; it works all the same.
std::vector<std::string> thread_guard() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {std::string("LD_PRELOAD=") + THREAD_GUARD_LIB,
          "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
}

// The page fires thousands of calls, many in flight, some answered later by workers and
// some at once on the main thread, while the window is clicked and typed into: the
// program lives on, releases the web view's objects on the main thread only, and every
// call gets its own answer. The sanitizer build runs this too.
TEST_F(DesktopWindow, ManyCallsInFlightWhileTheWindowIsUsed) {
  constexpr int kCalls = 4000;
  Program probe(PROBE_BIN, {"--probe-stress=" + std::to_string(kCalls)}, home_.path(), true,
                thread_guard());
  auto window = screen_.wait_window("Vantrel");
  ASSERT_TRUE(window) << probe.err_text();
  ASSERT_TRUE(probe.wait_line([](const std::string& l) {
    return l.find("\"stress-started\"") != l.npos;
  })) << probe.err_text();

  auto settled = [&] {
    return reports(probe.all_lines()).contains("stress") || probe.wait_exit(0s).has_value();
  };
  // Pointer clicks and key presses on the window for as long as the calls run.
  const auto id = std::to_string(*window);
  const auto use_window = "xdotool windowfocus --sync " + id + " mousemove --window " + id +
                          " 300 200 click --repeat 25 --delay 4 1 type --delay 2 'quick keys'";
  const auto deadline = Clock::now() + kPatience;
  // xdotool fails once the window is gone: what became of the program is told below.
  while (!settled() && Clock::now() < deadline && std::system(use_window.c_str()) == 0) {
  }

  auto found = reports(probe.all_lines());
  ASSERT_TRUE(found.contains("stress"))
      << "the calls did not all settle; the program "
      << (probe.wait_exit(0s) ? "ended with " + std::to_string(*probe.wait_exit(0s))
                              : std::string("still runs"))
      << "\nlast progress: " << found["stress-progress"].dump() << "\n"
      << probe.err_text();
  const auto& stress = found["stress"];
  RecordProperty("stress", stress.dump());
  EXPECT_GE(stress["sent"], kCalls);
  EXPECT_EQ(stress["answered"], stress["sent"]);
  EXPECT_EQ(stress["wrong"], json::array()) << "each call got its own answer";
  EXPECT_GT(stress["busiest"], 100) << "many calls were in flight at once";
  EXPECT_GE(stress["clicks"], 20) << "the clicks reached the page";
  EXPECT_GE(stress["keys"], 20) << "the keys reached the page";

  screen_.close(*window);
  EXPECT_EQ(probe.wait_exit(), 0) << probe.err_text();
  EXPECT_EQ(probe.err_text().find("Sanitizer"), std::string::npos) << probe.err_text();
}

// A link dragged from another program and dropped onto the window is refused: the
// window stays on the planner's page.
TEST_F(DesktopWindow, ALinkDroppedOntoTheWindowLeavesThePageInPlace) {
  Program probe(PROBE_BIN, {"--probe-drop"}, home_.path());
  auto window = screen_.wait_window("Vantrel");
  ASSERT_TRUE(window) << probe.err_text();
  ASSERT_TRUE(probe.wait_line([](const std::string& l) {
    return l.find("\"drop-ready\"") != l.npos;
  })) << probe.err_text();
  auto link = reports(probe.all_lines())["drop-ready"].get<std::string>();

  // The source's window sits right of the planner's (1400 wide, at the left edge).
  Program source(DRAG_SOURCE_BIN, {link, "1500", "100"}, home_.path());
  auto line_is = [](std::string wanted) {
    return [wanted](const std::string& l) { return l == wanted; };
  };
  ASSERT_TRUE(source.wait_line(line_is("DRAG-SOURCE-READY"))) << source.err_text();
  // Press on the link and carry it onto the planner in steps, as a hand does. A window
  // that takes drops says so within moments (the web view did so in well under a
  // second); give it ample time before letting go, as the toolkit drops nothing onto a
  // window that has not.
  ASSERT_EQ(std::system("xdotool mousemove --sync 1580 160 mousedown 1 mousemove --sync 1570 165"),
            0);
  ASSERT_TRUE(source.wait_line(line_is("DRAG-BEGIN"))) << source.err_text();
  ASSERT_EQ(std::system("xdotool mousemove --sync 1450 200 mousemove --sync 900 400 "
                        "mousemove --sync 700 420 mousemove --sync 705 425"),
            0);
  EXPECT_FALSE(source.wait_line(line_is("DRAG-ACCEPTED"), 5s)) << "the window takes the link";
  ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
  ASSERT_TRUE(source.wait_line(line_is("DRAG-END"))) << source.err_text();
  auto source_lines = source.out_lines();
  EXPECT_NE(std::ranges::find(source_lines, "DRAG-FAILED"), source_lines.end())
      << "the window took the dropped link";

  // A click after the drop reaches the planner's page, where it was.
  ASSERT_EQ(std::system("xdotool mousemove --sync 600 400 click 1"), 0);
  ASSERT_TRUE(probe.wait_line([](const std::string& l) { return l.find("\"clicked\"") != l.npos; }))
      << probe.err_text();
  auto found = reports(probe.all_lines());
  EXPECT_TRUE(found["clicked"].get<std::string>().starts_with("vantrel://localhost/"))
      << found["clicked"];
  screen_.close(*window);
  EXPECT_EQ(probe.wait_exit(), 0) << probe.err_text();
  EXPECT_FALSE(reports(probe.all_lines()).contains("foreign-origin")) << "the window navigated";
}

TEST_F(DesktopWindow, ThePageEndsTheProgramWithItsCode) {
  for (int code : {7, 3, 0}) {
    Program probe(PROBE_BIN, {"--probe-exit=" + std::to_string(code)}, home_.path());
    EXPECT_EQ(probe.wait_exit(), code) << probe.err_text();
  }
  EXPECT_TRUE(screen_.windows_titled("Vantrel").empty());
}

// Closing the window ends the program only once the work the page registered for the
// close has ended: here a write a second after the close, which is then in the file, and
// the line the page asked to log.
TEST_F(DesktopWindow, ClosingTheWindowWaitsForThePagesCloseWork) {
  Program probe(PROBE_BIN, {"--probe-close=write"}, home_.path());
  ASSERT_NO_FATAL_FAILURE(close_once_ready(probe));
  EXPECT_TRUE(eventually([&] { return screen_.windows_titled("Vantrel").empty(); }))
      << "the window goes at once";
  EXPECT_EQ(probe.wait_exit(), 0) << probe.err_text();
  auto db = host::testing::open_db(database_in(home_.path()));
  EXPECT_EQ(host::testing::scalar_text(db, "SELECT name FROM clients WHERE id = 'closing'"),
            "Written while closing");
  EXPECT_NE(probe.err_text().find("vantrel: probe: written while closing (true), given 6000 ms\n"),
            std::string::npos)
      << probe.err_text();
}

// A page whose close work never ends does not keep the program running: it ends with
// code 0 once the time for the close is up (the busy time-out of 5 s, a second of margin
// and a second for the page's answer), and says so.
TEST_F(DesktopWindow, APageThatNeverFinishesItsCloseWorkStillEndsTheProgram) {
  Program probe(PROBE_BIN, {"--probe-close=hang"}, home_.path());
  ASSERT_NO_FATAL_FAILURE(close_once_ready(probe));
  EXPECT_EQ(probe.wait_exit(7s + 5s), 0) << "ended within the time for the close (and some slack)\n"
                                         << probe.err_text();
  EXPECT_NE(probe.err_text().find("vantrel: the page did not finish its work in time after the "
                                  "window closed; changes it had not written yet are lost\n"),
            std::string::npos)
      << probe.err_text();
}

TEST_F(DesktopWindow, AnUpdateDownloadReportsItsProgressToThePage) {
  updater::testing::HttpsServer server;
  updater::testing::MinisignKey key;
  std::string installer(200000, 'x');
  installer.replace(0, 2, "MZ");
  auto bytes = updater::testing::bytes_of(installer);
  json manifest = {{"version", "9.0.0"},
                   {"notes", "A test release"},
                   {"url", server.url("/installer.exe")},
                   {"signature", key.sign(bytes)}};
  server.route("/latest.json", {200, "OK", "application/json", manifest.dump(), 0});
  server.route("/installer.exe", {200, "OK", "application/octet-stream", installer, 16384});

  Program probe(PROBE_BIN,
                {"--probe-update=" + server.url("/latest.json"),
                 "--probe-update-ca=" + server.ca_file().string(),
                 "--probe-update-pubkey=" + key.public_key_base64()},
                home_.path());
  EXPECT_EQ(probe.wait_exit(), 0) << probe.err_text();
  auto found = reports(probe.all_lines());

  auto check = found["update-check"];
  EXPECT_EQ(check["ok"], true) << check.dump();
  EXPECT_EQ(check["value"]["version"], "9.0.0");
  EXPECT_EQ(check["value"]["currentVersion"], "0.1.3");
  EXPECT_EQ(check["value"]["body"], "A test release");

  auto install = found["update-install"];
  EXPECT_EQ(
      install["installed"],
      json({{"ok", false}, {"error", "installing updates is not supported on this platform"}}));
  auto events = install["events"];
  ASSERT_GE(events.size(), 3u) << install.dump();
  EXPECT_EQ(events.front(), json({{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  EXPECT_EQ(events.back(), json({{"event", "Finished"}}));
  std::size_t total = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i]["event"], "Progress") << "events arrive in the order they were sent";
    total += events[i]["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(total, installer.size());
}

// An update host that sends more than the program holds: a manifest 300,000 levels deep,
// a manifest that never ends, a large one (the close comes while the program would still
// be reading it), an installer that never ends, and one that never ends and comes slowly
// (the close comes during its transfer). Each check or download fails with its text and
// the program goes on (after a failed check its window stays) without holding more than
// the bound; a close while the updater works ends the program within 2 s.
TEST_F(DesktopWindow, AHostileUpdateHostNeitherCrashesNorHoldsTheProgram) {
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  // What the program may hold without an update (it holds about 170 MiB): the window, the
  // page's view, the toolkit.
  constexpr std::uint64_t kOwnMemory = 300 * kMiB;
  constexpr std::uint64_t kInstallerBound = 512 * kMiB;
  const std::string filler(64 * 1024, 'n');
  const std::string endless_manifest = R"({"version":"9.0.0","url":"u","signature":"s","notes":")";
  std::string large_manifest = R"({"version":"9.0.0","url":"u","signature":"s","x":[0)";
  while (large_manifest.size() < 16 * kMiB) large_manifest += ",0";
  large_manifest += "]}";

  using Response = updater::testing::CannedResponse;
  const Response installer_that_never_ends{
      .content_type = "application/octet-stream", .body = "MZ", .endless = filler};
  Response installer_that_comes_slowly = installer_that_never_ends;
  installer_that_comes_slowly.pause = 10ms;

  struct Case {
    const char* what;
    // The manifest; when `installer` is set, a manifest that offers it at /installer.exe.
    Response manifest;
    std::optional<Response> installer;
    // Close the window once the host has sent this much of the body, or once the page
    // has the check's failure; nullopt: the page ends the program itself.
    std::optional<std::uint64_t> close_after_sent;
    const char* report;  // the page's report that holds the failure, if it comes
    const char* error;
    std::uint64_t memory;  // the most the program may hold
  };
  const Case cases[] = {
      {"a manifest 300,000 levels deep",
       {200, "OK", "application/json",
        R"({"version":"9.0.0","x":)" + std::string(299999, '[') + std::string(299999, ']') + "}",
        0},
       std::nullopt,
       updater::testing::kEndlessStop,
       "update-check",
       "the update manifest is nested more than 64 levels deep",
       kOwnMemory},
      {"a manifest that never ends",
       {.body = endless_manifest, .endless = filler},
       std::nullopt,
       updater::testing::kEndlessStop,
       "update-check",
       "the update manifest is larger than 1 MiB",
       kOwnMemory},
      {"a manifest of 16 MiB",
       {200, "OK", "application/json", large_manifest, 0},
       std::nullopt,
       large_manifest.size(),
       "update-check",
       "the update manifest is larger than 1 MiB",
       kOwnMemory},
      {"an installer that never ends",
       {},
       installer_that_never_ends,
       std::nullopt,
       "update-install",
       "the installer is larger than 512 MiB",
       kOwnMemory + kInstallerBound},
      {"an installer that never ends and comes slowly",
       {},
       installer_that_comes_slowly,
       4 * kMiB,
       nullptr,
       nullptr,
       kOwnMemory},
  };
  updater::testing::MinisignKey key;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    updater::testing::HttpsServer server;
    if (c.installer) {
      const json offer = {{"version", "9.0.0"},
                          {"url", server.url("/installer.exe")},
                          {"signature", key.sign(updater::testing::bytes_of("MZ"))}};
      server.route("/latest.json", {200, "OK", "application/json", offer.dump(), 0});
      server.route("/installer.exe", *c.installer);
    } else {
      server.route("/latest.json", c.manifest);
    }
    host::testing::TempDir home;
    Program probe(PROBE_BIN,
                  {"--probe-update=" + server.url("/latest.json"),
                   "--probe-update-ca=" + server.ca_file().string(),
                   "--probe-update-pubkey=" + key.public_key_base64()},
                  home.path());
    auto reported = [&] {
      return c.report != nullptr && reports(probe.all_lines()).contains(c.report);
    };
    if (c.close_after_sent) {
      auto window = screen_.wait_window("Vantrel");
      ASSERT_TRUE(window) << probe.err_text();
      ASSERT_TRUE(eventually([&] {
        return reported() || probe.wait_exit(0s) ||
               (server.requests().size() == (c.installer ? 2u : 1u) &&
                server.body_bytes_sent() >= *c.close_after_sent);
      })) << probe.err_text();
      ASSERT_FALSE(probe.wait_exit(0s)) << "the program goes on\n" << probe.err_text();
      const auto closed_at = Clock::now();
      screen_.close(*window);
      EXPECT_EQ(probe.wait_exit(10s), 0) << probe.err_text();
      EXPECT_LT(Clock::now() - closed_at, 2s) << "the program ends soon after the close";
    } else {
      EXPECT_EQ(probe.wait_exit(), 0) << probe.err_text();
    }
    if (c.report != nullptr) {
      auto found = reports(probe.all_lines());
      auto failure =
          c.report == std::string("update-check") ? found[c.report] : found[c.report]["installed"];
      EXPECT_EQ(failure, json({{"ok", false}, {"error", c.error}})) << probe.err_text();
    }
    ASSERT_TRUE(probe.peak_memory());
    EXPECT_LT(*probe.peak_memory(), c.memory) << *probe.peak_memory() / kMiB << " MiB";
  }
}

// What `xwininfo` says of a window (or of the root window): its numeric fields by name.
std::map<std::string, int> xwininfo_of(const std::string& which) {
  std::map<std::string, int> fields;
  FILE* pipe = ::popen(("xwininfo " + which).c_str(), "r");
  if (pipe == nullptr) return fields;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    auto colon = text.find(':');
    if (colon == std::string::npos) continue;
    auto name = text.substr(0, colon);
    name.erase(0, name.find_first_not_of(' '));
    try {
      fields[name] = std::stoi(text.substr(colon + 1));
    } catch (const std::exception&) {
    }
  }
  ::pclose(pipe);
  return fields;
}
std::map<std::string, int> xwininfo(Screen::WindowId window) {
  return xwininfo_of("-id " + std::to_string(window));
}
std::map<std::string, int> xwininfo_root() {
  return xwininfo_of("-root");
}

// A 3 × 2 image, RGBA bytes row by row, and a PNG file of it written by ImageMagick.
const std::vector<int> kProbePixels = {255, 0,  0,  255, 0,  255, 0,  200, 0,  0,   255, 100,
                                       10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 255};
bool write_probe_png(const std::filesystem::path& file) {
  auto raw = file.string() + ".rgba";
  {
    std::ofstream out(raw, std::ios::binary);
    for (int byte : kProbePixels) out.put(static_cast<char>(byte));
  }
  return std::system(
             ("convert -size 3x2 -depth 8 rgba:" + raw + " png32:" + file.string()).c_str()) == 0;
}

// The built-in commands the window's permission list grants: every "allow-" of a
// built-in family's default set, "resources" aside (the updater's tests use it).
std::vector<std::string> granted_builtin_commands() {
  std::vector<std::string> keys;
  for (const auto& manifest : host::acl::catalogue()) {
    if (!manifest.name.starts_with("core:") || manifest.family == "resources") continue;
    for (const auto& permission : manifest.default_set) {
      std::string command = permission.substr(std::string("allow-").size());
      std::ranges::replace(command, '-', '_');
      keys.push_back("plugin:" + manifest.family + "|" + command);
    }
  }
  return keys;
}

TEST_F(DesktopWindow, EveryBuiltInCommandAnswersThePage) {
  ASSERT_TRUE(write_probe_png(home_.path() / "probe-icon.png"));
  StatusArea status_area;
  Program probe(PROBE_BIN, {"--probe-builtins"}, home_.path());
  ASSERT_TRUE(probe.wait_line([](const std::string& l) {
    return l.find("\"builtins\"") != l.npos;
  })) << probe.err_text();
  auto found = reports(probe.all_lines())["builtins"];

  // Each granted command answers a good call and refuses a bad one with its own text.
  auto keys = granted_builtin_commands();
  EXPECT_EQ(keys.size(), 91u);
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    if (!found.contains(key)) {
      ADD_FAILURE() << "the probe did not call it";
      continue;
    }
    const auto& good = found[key]["good"];
    const auto& bad = found[key]["bad"];
    EXPECT_TRUE(good["ok"] == true ||
                good.value("error", std::string()).starts_with("this platform has no"))
        << good.dump();
    EXPECT_EQ(bad["ok"], false) << bad.dump();
    const auto text = bad.value("error", std::string());
    EXPECT_FALSE(text.starts_with("Command ")) << text << ": not refused as an unknown command";
    EXPECT_FALSE(text.empty());
  }

  auto value = [&](const std::string& key) { return found[key]["good"]["value"]; };
  auto error = [&](const std::string& key) { return found[key]["bad"]["error"]; };
  EXPECT_EQ(value("plugin:app|name"), "Vantrel");
  EXPECT_EQ(value("plugin:app|identifier"), "com.user.vantrel");
  EXPECT_EQ(value("plugin:app|version"), "0.1.3");
  EXPECT_EQ(value("plugin:app|supports_multiple_windows"), false);
  EXPECT_EQ(error("plugin:app|name"), "unknown argument `extra` for command `name`: it takes none");
  EXPECT_EQ(error("plugin:app|register_listener"),
            "invalid args `handler` for command `register_listener`: expected a channel");

  // An emitted event reaches the page's listeners through their channel, once per emit;
  // one sent to "main" misses the listener for "settings"; after unlisten nothing comes.
  auto listener = found["events"]["listener"];
  auto targeted = found["events"]["targeted"];
  EXPECT_EQ(found["events"]["received"],
            json::array({{{"event", "probe-saved"}, {"id", listener}, {"payload", {{"n", 1}}}},
                         {{"event", "probe-saved"}, {"id", targeted}, {"payload", {{"n", 1}}}},
                         {{"event", "probe-saved"}, {"id", listener}, {"payload", "to main"}}}));
  EXPECT_EQ(error("plugin:event|listen"),
            "invalid event name `bad name`: use 1 to 128 letters, digits, -, /, : and _");

  EXPECT_EQ(value("plugin:path|basename"), "report");
  EXPECT_EQ(value("plugin:path|resolve"), "/srv/y");
  EXPECT_EQ(value("plugin:path|resolve_directory"), (database_in(home_.path())).string());
  EXPECT_EQ(error("plugin:path|normalize"),
            "invalid args `path` for command `normalize`: missing required a string");

  // The window's facts are what the X server reports for it.
  auto window = screen_.wait_window("Vantrel");
  ASSERT_TRUE(window);
  auto x = xwininfo(*window);
  EXPECT_EQ(value("plugin:window|title"), "Vantrel");
  EXPECT_EQ(value("plugin:window|inner_size"),
            json({{"width", x["Width"]}, {"height", x["Height"]}}));
  EXPECT_EQ(value("plugin:window|inner_size"), json({{"width", 1400}, {"height", 800}}));
  EXPECT_EQ(value("plugin:window|inner_position"),
            json({{"x", x["Absolute upper-left X"]}, {"y", x["Absolute upper-left Y"]}}));
  // No window manager runs, so there is no frame around the window.
  EXPECT_EQ(value("plugin:window|outer_size"), value("plugin:window|inner_size"));
  EXPECT_EQ(value("plugin:window|outer_position"), value("plugin:window|inner_position"));
  EXPECT_EQ(value("plugin:window|scale_factor"), 1);
  auto root = xwininfo_root();
  json screen_monitor = {{"position", {{"x", 0}, {"y", 0}}},
                         {"size", {{"width", root["Width"]}, {"height", root["Height"]}}}};
  auto monitors = value("plugin:window|available_monitors");
  ASSERT_EQ(monitors.size(), 1u) << monitors.dump();
  EXPECT_EQ(monitors[0]["position"], screen_monitor["position"]);
  EXPECT_EQ(monitors[0]["size"], screen_monitor["size"]);
  EXPECT_EQ(value("plugin:window|current_monitor"), monitors[0]);
  EXPECT_EQ(value("plugin:window|monitor_from_point"), monitors[0]);
  EXPECT_EQ(found["noMonitor"], json({{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(value("plugin:window|get_all_windows"), json::array({"main"}));
  EXPECT_EQ(value("plugin:window|is_visible"), true);
  EXPECT_EQ(value("plugin:window|is_resizable"), true);
  EXPECT_EQ(value("plugin:window|is_decorated"), true);
  EXPECT_EQ(value("plugin:window|is_fullscreen"), false);
  EXPECT_EQ(value("plugin:window|is_maximized"), false);
  EXPECT_EQ(value("plugin:window|activity_name"), nullptr);
  EXPECT_EQ(error("plugin:window|title"), "no window labelled `settings`");
  EXPECT_EQ(error("plugin:window|monitor_from_point"),
            "invalid args `x` for command `monitor_from_point`: expected a number");

  EXPECT_EQ(value("plugin:webview|get_all_webviews"),
            json::array({{{"label", "main"}, {"windowLabel", "main"}}}));
  EXPECT_EQ(value("plugin:webview|webview_position"), json({{"x", 0}, {"y", 0}}));
  EXPECT_EQ(value("plugin:webview|webview_size"), value("plugin:window|inner_size"));
  EXPECT_EQ(found["devtoolsClosed"], json({{"ok", true}, {"value", nullptr}}))
      << "a development build has developer tools";

  // Images read back with their size and pixels: decoded from PNG bytes, from a PNG file
  // that ImageMagick wrote, and made from raw pixels.
  auto images = found["images"];
  EXPECT_EQ(value("plugin:image|rgba"), json({255, 0, 0, 255, 0, 0, 255, 128}));
  EXPECT_EQ(value("plugin:image|size"), json({{"width", 3}, {"height", 2}}));
  EXPECT_EQ(images["pathRgba"]["value"], json(kProbePixels));
  EXPECT_EQ(images["madeSize"]["value"], json({{"width", 2}, {"height", 1}}));
  EXPECT_TRUE(error("plugin:image|from_bytes")
                  .get<std::string>()
                  .starts_with("could not decode the image: "));
  EXPECT_TRUE(
      error("plugin:image|from_path").get<std::string>().starts_with("could not read the image `"));
  EXPECT_EQ(error("plugin:image|new"),
            "invalid args `rgba` for command `new`: expected 4 bytes (width × height × 4), got 3");
  EXPECT_EQ(error("plugin:image|rgba"), "resource id 999999 is invalid");

  // Menus: built, read back, changed; the default menu shown as the window's menu bar
  // pushes the web view down.
  auto ids_and_kinds = [](const json& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
      out.push_back(item["id"].get<std::string>() + ":" + item["kind"].get<std::string>());
    return out;
  };
  auto separator_id = found["menuItems"]["value"][3]["id"].get<std::string>();
  EXPECT_EQ(ids_and_kinds(found["menuItems"]["value"]),
            (std::vector<std::string>{"probe-item:MenuItem", "probe-check:Check",
                                      "probe-sub:Submenu", separator_id + ":Predefined"}));
  EXPECT_EQ(separator_id, found["menuItems"]["value"][3]["rid"].dump())
      << "the id defaults to the rid";
  EXPECT_EQ(value("plugin:menu|remove_at")["id"], "spare");
  EXPECT_EQ(value("plugin:menu|get")["id"], "probe-icon") << "found inside the submenu";
  EXPECT_EQ(value("plugin:menu|text"), "Probe item");
  EXPECT_EQ(value("plugin:menu|is_checked"), true);
  EXPECT_EQ(found["checkedAfter"]["value"], false);
  EXPECT_EQ(found["plugin:menu|set_as_app_menu"]["good"]["error"],
            "this platform has no application menu");
  EXPECT_EQ(ids_and_kinds(found["defaultItems"]["value"]).size(), 1u);
  EXPECT_EQ(found["defaultItems"]["value"][0]["kind"], "Submenu");
  EXPECT_EQ(found["menuBar"]["beforeBar"]["value"], json({{"x", 0}, {"y", 0}}));
  EXPECT_GT(found["menuBar"]["afterBar"]["value"]["y"], 0)
      << "the menu bar sits above the web view";
  EXPECT_EQ(error("plugin:menu|set_accelerator"),
            "invalid accelerator `Ctrl+Nothing`: unknown key `Nothing`");
  EXPECT_TRUE(error("plugin:menu|append")
                  .get<std::string>()
                  .ends_with(" is a menu, which cannot go inside another; use a submenu"));
  EXPECT_TRUE(error("plugin:menu|remove").get<std::string>().find(" is not in menu ") !=
              std::string::npos);
  EXPECT_EQ(
      error("plugin:menu|new"),
      "unknown menu kind `Window`: expected Menu, Submenu, MenuItem, Check, Icon or Predefined");
  // Tray icons dock into the status area; one removed by its id is gone.
  EXPECT_EQ(value("plugin:tray|get_by_id"), found["plugin:tray|new"]["good"]["value"][0]);
  EXPECT_EQ(found["trayAfterRemove"], json({{"ok", true}, {"value", nullptr}}));
  EXPECT_TRUE(eventually([&] { return status_area.docked() >= 1; }))
      << "the icon reached the status area";
  EXPECT_EQ(error("plugin:tray|remove_by_id"), "no tray icon `spare-tray`");
  EXPECT_EQ(found["plugin:tray|set_icon_as_template"]["good"]["error"],
            "this platform has no template icons");
  EXPECT_TRUE(
      error("plugin:tray|set_menu").get<std::string>().ends_with("is a menu item, not a menu"));

  // A popped-up menu's item, clicked, reaches the page through its channel.
  std::optional<Screen::Area> popup;
  ASSERT_TRUE(eventually([&] {
    // The toolkit keeps a hidden 1 × 1 helper off screen; the menu is the visible one.
    for (const auto& area : screen_.popups())
      if (area.x >= 0 && area.y >= 0 && area.width > 1 && area.height > 1) popup = area;
    return popup.has_value();
  })) << "the menu popped up";
  EXPECT_EQ(popup->x, x["Absolute upper-left X"] + 40);
  EXPECT_EQ(popup->y, x["Absolute upper-left Y"] + 60);
  const auto at = std::to_string(popup->x + 30) + " " + std::to_string(popup->y + 14);
  ASSERT_EQ(std::system(("xdotool mousemove --sync " + at + " click 1").c_str()), 0);
  ASSERT_TRUE(
      probe.wait_line([](const std::string& l) { return l.find("\"menu-click\"") != l.npos; }));
  EXPECT_EQ(reports(probe.all_lines())["menu-click"], json::array({{{"id", "probe-item"}}}));

  // Every id the page was given is released by close, and is unusable afterwards.
  ASSERT_TRUE(probe.wait_line([](const std::string& l) { return l.find("\"closed\"") != l.npos; }));
  auto all_closed = reports(probe.all_lines())["closed"];
  ASSERT_GE(all_closed.size(), 10u);
  for (const auto& closed : all_closed) {
    auto invalid = "resource id " + closed["rid"].dump() + " is invalid";
    EXPECT_EQ(closed["close"], json({{"ok", true}, {"value", nullptr}})) << closed.dump();
    EXPECT_EQ(closed["again"], json({{"ok", false}, {"error", invalid}})) << closed.dump();
    EXPECT_EQ(closed["after"], json({{"ok", false}, {"error", invalid}})) << closed.dump();
  }
}

}  // namespace
}  // namespace vantrel::app
