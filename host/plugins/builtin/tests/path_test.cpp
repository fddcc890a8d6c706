/*
 * Tests the path functions and known_folder without touching the real system. The path tests run
 * tables of inputs through path_text, with a leading "!" marking an expected failure. The folder
 * test feeds known_folder an environment made of lambdas over local variables, first bare and then
 * filled in, so the same lookups show the fallbacks and the overrides.
 */
#include <gtest/gtest.h>

#include <map>

#include "builtin/known_folders.hpp"
#include "builtin/path_text.hpp"

namespace vantrel::builtin {
namespace {

using namespace path_text;

// An expected text, or the failure's beginning when it starts with "!".
void expect(const std::expected<std::string, std::string>& got, const std::string& want,
            const std::string& what) {
  // The whole text after the "!" is compared with the failure, so a table entry has to spell it
  // out in full.
  if (want.starts_with("!")) {
    // A failed ASSERT leaves only this helper, so the calling test still goes on to its next case.
    ASSERT_FALSE(got) << what << " gave " << got.value_or("");
    EXPECT_EQ(got.error(), want.substr(1)) << what;
  } else {
    // Has to stop here on a failure, since *got below needs a value.
    ASSERT_TRUE(got) << what << ": " << got.error();
    EXPECT_EQ(*got, want) << what;
  }
}

TEST(PathText, NamesFoldersAndExtensions) {
  struct Case {
    const char* path;
    const char* base;
    const char* dir;
    const char* ext;
  };
  // "x/.." shows that the parts are judged as text: it has the folder "x" but no file name,
  // because ".." names none. "/.profile" has its only dot in front, so it has no extension, and
  // its folder is the root itself.
  const Case cases[] = {
      {"/home/ana/notes.txt", "notes.txt", "/home/ana", "txt"},
      {"/home/ana/", "ana", "/home", "!path `/home/ana/` has no extension"},
      {"archive.tar.gz", "archive.tar.gz", "!path `archive.tar.gz` has no parent folder", "gz"},
      {"/.profile", ".profile", "/", "!path `/.profile` has no extension"},
      {"a//b//", "b", "a", "!path `a//b//` has no extension"},
      {"/", "!path `/` has no file name", "!path `/` has no parent folder",
       "!path `/` has no extension"},
      {"", "!path `` has no file name", "!path `` has no parent folder",
       "!path `` has no extension"},
      {"x/..", "!path `x/..` has no file name", "x", "!path `x/..` has no extension"},
      {"name.", "name.", "!path `name.` has no parent folder", "!path `name.` has no extension"},
  };
  for (const auto& c : cases) {
    expect(basename(c.path, std::nullopt), c.base, std::string("basename ") + c.path);
    expect(dirname(c.path), c.dir, std::string("dirname ") + c.path);
    expect(extname(c.path), c.ext, std::string("extname ") + c.path);
  }
  expect(basename("/a/report.pdf", ".pdf"), "report", "suffix taken off");
  expect(basename("/a/.pdf", ".pdf"), ".pdf", "a name that is only the suffix stays");
  expect(basename("/a/report.pdf", ".txt"), "report.pdf", "another suffix stays");
}

TEST(PathText, JoinsNormalizesAndResolves) {
  EXPECT_TRUE(is_absolute("/etc"));
  EXPECT_FALSE(is_absolute("etc/x"));
  EXPECT_FALSE(is_absolute(""));
  EXPECT_EQ(join({"a", "b", "c.txt"}), "a/b/c.txt");
  EXPECT_EQ(join({"a", "/b", "c"}), "/b/c") << "an absolute part starts afresh";
  EXPECT_EQ(join({}), "");
  // Nothing lies above the root, so "/../x" loses its "..", while the relative "../a/.." has to
  // keep the leading one. "a/.." cancels out to nothing and becomes ".".
  const std::map<std::string, std::string> normal = {
      {"", "."},  {"a/./b/../c/", "a/c"}, {"/../x", "/x"}, {"//a//b", "/a/b"}, {"../a/..", ".."},
      {"/", "/"}, {"a/..", "."}};
  for (const auto& [in, out] : normal) EXPECT_EQ(normalize(in), out) << in;
  EXPECT_EQ(resolve("/work", {"a", "../b"}), "/work/b");
  // "/etc" discards "/work/a", then "x/" is added and its closing separator dropped.
  EXPECT_EQ(resolve("/work", {"a", "/etc", "x/"}), "/etc/x");
  EXPECT_EQ(resolve("/work", {}), "/work");
}

TEST(KnownFolders, FollowTheXdgRulesAndTheUserDirsFile) {
  // std::less<> lets find() take the string_view directly, without building a std::string.
  std::map<std::string, std::string, std::less<>> variables;
  std::string user_dirs;
  FolderEnvironment env;
  // Captures by reference, as read_file does, so assigning to `variables` or `user_dirs` later
  // changes what `env` answers without setting it up again.
  env.variable = [&](std::string_view name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
  env.home = "/home/ana";
  env.executable = "/opt/vantrel/bin/vantrel";
  env.identifier = "com.user.vantrel";
  env.app_data = "/home/ana/.local/share/com.user.vantrel";
  // Records the file last asked for, so the test can check where user-dirs.dirs is looked up.
  std::filesystem::path read_from;
  env.read_file = [&](const std::filesystem::path& file) {
    read_from = file;
    return user_dirs;
  };
  auto folder = [&](std::string_view name) {
    auto found = known_folder(name, env);
    return found ? found->string() : "!" + found.error();
  };

  // First round: no variables are set and the user-dirs text is empty, so these are the defaults
  // below the home folder. A folder without a default, such as `download`, fails.
  EXPECT_EQ(folder("home"), "/home/ana");
  EXPECT_EQ(folder("config"), "/home/ana/.config");
  EXPECT_EQ(folder("cache"), "/home/ana/.cache");
  EXPECT_EQ(folder("data"), "/home/ana/.local/share");
  EXPECT_EQ(folder("appData"), "/home/ana/.local/share/com.user.vantrel");
  EXPECT_EQ(folder("appLog"), "/home/ana/.local/share/com.user.vantrel/logs");
  EXPECT_EQ(folder("appConfig"), "/home/ana/.config/com.user.vantrel");
  EXPECT_EQ(folder("resource"), "/opt/vantrel/bin");
  EXPECT_EQ(folder("temp"), "/tmp");
  EXPECT_EQ(folder("desktop"), "/home/ana/Desktop") << "the desktop folder has a fallback";
  EXPECT_EQ(folder("download"), "!this system names no `download` folder");
  EXPECT_EQ(folder("runtime"), "!this system names no `runtime` folder");
  EXPECT_TRUE(
      folder("downloads").starts_with("!unknown directory `downloads`: expected one of home,"));

  // Second round: set variables take over, except the relative cache path, which leaves the
  // default in place.
  variables = {{"XDG_CONFIG_HOME", "/cfg"},
               {"XDG_CACHE_HOME", "relative/ignored"},
               {"XDG_RUNTIME_DIR", "/run/user/1000"},
               {"TMPDIR", "/var/tmp"}};
  // The entries cover a value below $HOME, an absolute one, $HOME alone and one without quotes;
  // the last is not accepted, so `picture` still fails.
  user_dirs =
      "# written by xdg-user-dirs-update\n"
      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
      "XDG_MUSIC_DIR=\"/media/music\"\n"
      "XDG_VIDEOS_DIR=\"$HOME\"\n"
      "XDG_PICTURES_DIR=unquoted\n";
  EXPECT_EQ(folder("download"), "/home/ana/Downloads");
  // The file is sought in the folder that XDG_CONFIG_HOME gives, not in "/home/ana/.config".
  EXPECT_EQ(read_from, "/cfg/user-dirs.dirs");
  EXPECT_EQ(folder("audio"), "/media/music");
  EXPECT_EQ(folder("video"), "/home/ana");
  EXPECT_EQ(folder("picture"), "!this system names no `picture` folder");
  EXPECT_EQ(folder("config"), "/cfg");
  EXPECT_EQ(folder("cache"), "/home/ana/.cache") << "a relative XDG value is ignored";
  EXPECT_EQ(folder("runtime"), "/run/user/1000");
  EXPECT_EQ(folder("temp"), "/var/tmp");
  // Every listed name has to be recognized; a folder that this setup does not name is fine here,
  // as that failure has a different text.
  for (auto name : known_folder_names()) EXPECT_FALSE(folder(name).starts_with("!unknown")) << name;
}

}  // namespace
}  // namespace vantrel::builtin
