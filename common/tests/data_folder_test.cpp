/*
 * Checks which folder is chosen as the user's data root from XDG_DATA_HOME, HOME and the password
 * database, and that the default database path lies below it. A table of cases runs in one loop,
 * each under its own environment, which is put back before the next case begins.
 */
#include "vantrel/data_folder.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {
namespace {

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // The old value is copied before the change, because setenv may invalidate the pointer getenv
  // returned. A null value clears the variable.
  void set(const char* name, const char* value) {
    if (const char* old = std::getenv(name))
      saved_.push_back({name, std::string{old}});
    else
      saved_.push_back({name, std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Undoing in reverse order means that a name set twice ends with its oldest value, not the one
    // in between.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string passwd_home() {
  const passwd* entry = getpwuid(getuid());
  return entry ? entry->pw_dir : "";
}

// A null xdg or home stands for an unset variable, unlike "", which is set but empty.
struct Case {
  const char* what;
  const char* xdg;
  const char* home;
  std::string expected_root;
};

TEST(DataFolder, PicksTheUsersDataRoot) {
  const std::vector<Case> cases = {
      {"XDG_DATA_HOME wins", "/x/data", "/home/u", "/x/data"},
      {"relative XDG_DATA_HOME is ignored", "rel/data", "/home/u", "/home/u/.local/share"},
      {"empty XDG_DATA_HOME is ignored", "", "/home/u", "/home/u/.local/share"},
      {"HOME when XDG is unset", nullptr, "/home/u", "/home/u/.local/share"},
      {"password database when HOME is unset", nullptr, nullptr, passwd_home() + "/.local/share"},
      {"password database when HOME is relative", nullptr, "home", passwd_home() + "/.local/share"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv env;
    // Both variables are replaced in every case, so the environment of whoever runs the tests
    // cannot change the outcome.
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("HOME", c.home);
    ASSERT_EQ(user_data_root(), std::filesystem::path{c.expected_root});
    EXPECT_EQ(default_database_path(),
              std::filesystem::path{c.expected_root} / "com.user.vantrel" / "vantrel.db");
  }
}

}  // namespace
}  // namespace vantrel
