#include <gtest/gtest.h>

#include <fstream>

#include "opener/link_opener.hpp"
#include "test_db.hpp"

namespace vantrel::opener {
namespace {

const std::vector<std::string> kWindowScope{"mailto:*", "tel:*", "http://*", "https://*"};

struct Recorder {
  std::vector<std::vector<std::string>> started;
  process::Launcher launcher() {
    return [this](const std::filesystem::path& program,
                  const std::vector<std::string>& arguments) -> std::expected<void, std::string> {
      std::vector<std::string> line{program.string()};
      line.insert(line.end(), arguments.begin(), arguments.end());
      started.push_back(line);
      return {};
    };
  }
};

TEST(LinkOpener, OpensOnlyAddressesInScope) {
  struct Case {
    std::string url;
    std::optional<std::string> with;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.org/path?q=1&r=2#frag", std::nullopt, true},
      {"http://example.org", std::nullopt, true},
      {"mailto:someone@example.org", std::nullopt, true},
      {"tel:+3212345678", std::nullopt, true},
      {"https://x.test/$(reboot); rm -rf ~", std::nullopt, true},  // one argument, no shell
      {"file:///etc/passwd", std::nullopt, false},
      {"ftp://example.org/file", std::nullopt, false},
      {"javascript:alert(1)", std::nullopt, false},
      {"HTTPS://example.org", std::nullopt, false},
      {"https:example.org", std::nullopt, false},
      {"-https://x", std::nullopt, false},
      {"https://example.org", "firefox", false},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    LinkOpener opener(kWindowScope, recorder.launcher());
    auto result = opener.open_url(c.url, c.with);
    if (c.allowed) {
      ASSERT_TRUE(result) << c.url;
      ASSERT_EQ(recorder.started.size(), 1u);
      EXPECT_EQ(recorder.started[0], (std::vector<std::string>{"xdg-open", c.url}));
    } else {
      ASSERT_FALSE(result) << c.url;
      EXPECT_EQ(result.error(), "Not allowed to open url " + c.url);
      EXPECT_TRUE(recorder.started.empty()) << c.url;
    }
  }
}

TEST(LinkOpener, PatternMatching) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"https://*", "https://", true},  {"https://*", "https://a/b/c", true},
      {"https://*", "http://a", false}, {"*", "", true},
      {"a*b*c", "axxbyyc", true},       {"a*b*c", "axxbyy", false},
      {"mailto:*", "mailto:", true},    {"tel:*", "xtel:1", false},
      {"*.org", "https://a.org", true}, {"*.org", "https://a.org/x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(matches_pattern(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(LinkOpener, PathsAndFolders) {
  host::testing::TempDir dir;
  auto file = dir.path() / "notes.txt";
  std::ofstream(file) << "x";
  Recorder recorder;
  LinkOpener opener(kWindowScope, recorder.launcher());

  auto opened = opener.open_path(file.string(), std::nullopt);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "Not allowed to open path " + file.string());

  ASSERT_TRUE(opener.reveal_item_in_dir(file.string()));
  EXPECT_FALSE(opener.reveal_item_in_dir((dir.path() / "missing").string()));
  EXPECT_FALSE(opener.reveal_item_in_dir("relative/notes.txt"));
  ASSERT_EQ(recorder.started.size(), 1u);
  EXPECT_EQ(recorder.started[0], (std::vector<std::string>{"xdg-open", dir.path().string()}));
}

}  // namespace
}  // namespace vantrel::opener
