/*
 * Sends commands to the link opener through the dispatcher and the window's resolved permission
 * list, so an expectation covers permission check and plug-in together. The fixture gives the
 * plug-in a launcher that records the command line it would start and reports success. Tests send
 * commands with call() as the main window's page, then compare the outcome with what started_
 * holds; an empty record after a refusal shows that nothing was launched.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "acl/authority.hpp"
#include "opener/link_opener.hpp"
#include "test_db.hpp"

namespace vantrel::opener {
namespace {

using host::dispatch::Caller;
using host::dispatch::Dispatcher;
using host::dispatch::Json;

// The link opener behind the window's real permission list, with a recording launcher.
class OpenerTest : public ::testing::Test {
 protected:
  OpenerTest()
      : dispatcher_({std::make_shared<host::acl::Authority>(host::acl::resolve_main_window()),
                     {"vantrel://localhost"},
                     2}) {
    // The program comes first in the recorded line and its arguments follow, so one vector
    // comparison checks both the split into arguments and their order.
    dispatcher_.add_plugin(make_plugin(
        [this](const std::filesystem::path& program,
               const std::vector<std::string>& arguments) -> std::expected<void, std::string> {
          std::vector<std::string> line{program.string()};
          line.insert(line.end(), arguments.begin(), arguments.end());
          started_.push_back(line);
          return {};
        }));
  }
  host::dispatch::Outcome call(const std::string& command, Json args) {
    return dispatcher_.invoke_and_wait("plugin:opener|" + command,
                                       Caller{"main", "vantrel://localhost/index.html"}, args);
  }

  Dispatcher dispatcher_;
  std::vector<std::vector<std::string>> started_;
};

TEST_F(OpenerTest, OpensOnlyAddressesInTheWindowScope) {
  struct Case {
    std::string url;
    std::optional<std::string> with;
    bool allowed;
  };
  // The last row is an https address refused because it names a program in `with`; the refused
  // rows before it fail on the address alone, one of them through a dash in front of an accepted
  // scheme.
  const Case cases[] = {
      {"https://example.org/path?q=1&r=2#frag", std::nullopt, true},
      {"http://example.org", std::nullopt, true},
      {"mailto:someone@example.org", std::nullopt, true},
      {"tel:+3212345678", std::nullopt, true},
      {"https://x.test/$(reboot); rm -rf ~", std::nullopt, true},  // one argument, no shell
      {"file:///etc/passwd", std::nullopt, false},
      {"ftp://example.org/file", std::nullopt, false},
      {"javascript:alert(1)", std::nullopt, false},
      {"-https://x", std::nullopt, false},
      {"https://example.org", "firefox", false},
  };
  for (const auto& c : cases) {
    // The fixture lives through the whole loop, so without this a launch from an earlier row would
    // break the next size check.
    started_.clear();
    Json args = {{"url", c.url}};
    if (c.with) args["with"] = *c.with;
    auto result = call("open_url", args);
    if (c.allowed) {
      ASSERT_TRUE(result) << c.url << ": " << result.error();
      ASSERT_EQ(started_.size(), 1u);
      EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      ASSERT_FALSE(result) << c.url;
      EXPECT_EQ(result.error(), "Not allowed to open url " + c.url);
      EXPECT_TRUE(started_.empty()) << c.url;
    }
  }
}

TEST_F(OpenerTest, PathsAndFolders) {
  host::testing::TempDir dir;
  auto file = dir.path() / "notes.txt";
  std::ofstream(file) << "x";

  auto opened = call("open_path", {{"path", file.string()}});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "Command plugin:opener|open_path not allowed by ACL");

  ASSERT_TRUE(call("reveal_item_in_dir", {{"path", file.string()}}));
  EXPECT_FALSE(call("reveal_item_in_dir", {{"path", (dir.path() / "missing").string()}}));
  EXPECT_FALSE(call("reveal_item_in_dir", {{"path", "relative/notes.txt"}}));
  // Three calls but one record: the missing file and the relative path started nothing, and the
  // accepted call opened the containing folder, not notes.txt.
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", dir.path().string()}));

  auto missing = call("open_url", {{"address", "https://x"}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "invalid args `url` for command `open_url`: expected a string");
}

}  // namespace
}  // namespace vantrel::opener
