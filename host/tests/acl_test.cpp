/*
 * Pins down what the window "main" may do: which commands exist, which are granted, and the exact
 * text of a refusal. The hand-written table granted_to_main is the expected answer. granted_keys
 * flattens it into keys that are compared with the resolved list and then used to predict the
 * Authority's decision for every catalogued command. The scope that admit hands out for the opener
 * is passed on to check_open_url. Changing a grant means changing the table and the literal counts
 * together.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "acl/authority.hpp"
#include "acl/catalogue.hpp"

namespace {

using vantrel::host::acl::Authority;
using vantrel::host::acl::catalogue;
using vantrel::host::acl::check_open_url;
using vantrel::host::acl::resolve_main_window;

// The commands the window "main" is granted, by family.
const std::map<std::string, std::vector<std::string>> granted_to_main = {
    {"app",
     {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version",
      "supports_multiple_windows", "version"}},
    {"event", {"emit", "emit_to", "listen", "unlisten"}},
    {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
    {"menu",
     {"append",
      "create_default",
      "get",
      "insert",
      "is_checked",
      "is_enabled",
      "items",
      "new",
      "popup",
      "prepend",
      "remove",
      "remove_at",
      "set_accelerator",
      "set_as_app_menu",
      "set_as_help_menu_for_nsapp",
      "set_as_window_menu",
      "set_as_windows_menu_for_nsapp",
      "set_checked",
      "set_enabled",
      "set_icon",
      "set_text",
      "text"}},
    {"path",
     {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
      "resolve_directory"}},
    {"resources", {"close"}},
    {"tray",
     {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
      "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
      "set_title", "set_tooltip", "set_visible"}},
    {"webview",
     {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
    {"window",
     {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
      "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
      "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
      "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
      "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
      "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
      "scale_factor",       "scene_identifier",   "theme",           "title"}},
    {"opener", {"open_url", "reveal_item_in_dir"}},
    {"process", {"exit", "restart"}},
    {"sql", {"close", "execute", "load", "select"}},
    {"updater", {"check", "download", "download_and_install", "install"}},
};

// Joins family and command into the form the dispatcher's keys take, for example
// "plugin:sql|select". Being a set, it would hide a command listed twice in the table.
std::set<std::string> granted_keys() {
  std::set<std::string> keys;
  for (const auto& [family, commands] : granted_to_main) {
    for (const auto& command : commands) keys.insert("plugin:" + family + "|" + command);
  }
  return keys;
}

// Checks the size of each manifest and, for one permission, its content.
TEST(Catalogue, HoldsFourteenManifestsWithAllowAndDenyForEveryCommand) {
  struct Row {
    const char* name;
    std::size_t commands;
    std::size_t permissions;
    std::size_t default_set;
  };
  // Each command brings an allow and a deny permission, so permissions are twice the commands; the
  // opener has one more, 7 for 3 commands. "core" has no commands, and its default set has nine
  // entries, as many as there are "core:" rows. Row order matters, because the loop pairs rows and
  // manifests by index.
  const std::vector<Row> rows = {{"core", 0, 0, 9},
                                 {"core:app", 15, 30, 8},
                                 {"core:event", 4, 8, 4},
                                 {"core:image", 5, 10, 5},
                                 {"core:menu", 22, 44, 22},
                                 {"core:path", 8, 16, 8},
                                 {"core:resources", 1, 2, 1},
                                 {"core:tray", 12, 24, 12},
                                 {"core:webview", 18, 36, 4},
                                 {"core:window", 78, 156, 28},
                                 {"opener", 3, 7, 3},
                                 {"process", 2, 4, 2},
                                 {"sql", 4, 8, 3},
                                 {"updater", 4, 8, 4}};
  const auto& manifests = catalogue();
  // Must stop the test on a mismatch, since the loop indexes the manifests by the rows' count.
  ASSERT_EQ(manifests.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(manifests[i].name, rows[i].name);
    EXPECT_EQ(manifests[i].commands.size(), rows[i].commands);
    EXPECT_EQ(manifests[i].permissions.size(), rows[i].permissions);
    EXPECT_EQ(manifests[i].default_set.size(), rows[i].default_set);
  }
  // The dashed permission names map to the underscored commands.
  const auto& window = manifests[9];
  auto it = std::ranges::find(window.permissions, std::string{"allow-set-title"},
                              &vantrel::host::acl::Permission::name);
  ASSERT_NE(it, window.permissions.end());
  EXPECT_EQ(it->allow, std::vector<std::string>{"set_title"});
  EXPECT_TRUE(it->deny.empty());
}

TEST(ResolvedList, GrantsExactlyTheListedCommandsToMainWithTheOpenerScope) {
  auto list = resolve_main_window();
  std::set<std::string> keys;
  for (const auto& [key, grants] : list.commands) {
    keys.insert(key);
    // Exactly one grant a command, and the test stops otherwise, because grants[0] is read next.
    ASSERT_EQ(grants.size(), 1u) << key;
    EXPECT_TRUE(grants[0].local_only);
    EXPECT_EQ(grants[0].window_patterns, std::vector<std::string>{"main"});
  }
  // The sum of the table's families: 8+4+5+22+8+1+12+4+28+2+2+4+4. It catches a table and a list
  // that lost the same command together.
  EXPECT_EQ(keys.size(), 104u);
  EXPECT_EQ(keys, granted_keys());
  ASSERT_EQ(list.scopes.size(), 1u);
  // Compared as dumped text, so the order of the patterns and of "allow" before "deny" counts too.
  EXPECT_EQ(
      list.scopes.at("opener").dump(),
      R"({"allow":[{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}],"deny":[]})");
}

// Walks the whole catalogue, not just the granted part, so the 72 commands that exist without a
// grant are shown to be refused.
TEST(Authority, AdmitsGrantedCommandsOnlyForLocalMainAndRefusesTheRestWithTheExactText) {
  Authority authority{resolve_main_window()};
  const auto granted = granted_keys();
  std::size_t catalogued = 0;
  for (const auto& manifest : catalogue()) {
    for (const auto& command : manifest.commands) {
      ++catalogued;
      // Built the same way as in granted_keys, so the lookup in `granted` compares like with like.
      const std::string key = "plugin:" + manifest.family + "|" + command;
      SCOPED_TRACE(key);
      const std::string refusal = "Command " + key + " not allowed by ACL";
      auto from_main = authority.admit(key, "main", true);
      if (granted.contains(key)) {
        EXPECT_TRUE(from_main.has_value());
      } else {
        ASSERT_FALSE(from_main.has_value());
        EXPECT_EQ(from_main.error(), refusal);
      }
      // Each caller differs from local "main" in one respect: another label, content that is not
      // local, letter case, a longer label, an empty one. All are refused even for granted
      // commands, so the label must match exactly.
      for (auto [label, local] :
           {std::pair{"other", true}, std::pair{"main", false}, std::pair{"Main", true},
            std::pair{"main2", true}, std::pair{"", true}}) {
        auto refused = authority.admit(key, label, local);
        ASSERT_FALSE(refused.has_value()) << label << " " << local;
        EXPECT_EQ(refused.error(), refusal);
      }
    }
  }
  // Guards against a loop that passes because it visited too little; 176 is the sum of the command
  // counts in the catalogue test, of which 104 are granted.
  EXPECT_EQ(catalogued, 176u);
  // Keys the catalogue does not know at all.
  for (const char* key : {"plugin:shell|execute", "plugin:sql|exec", "plugin:sql", "sql|execute",
                          "plugin:fs|read_file"}) {
    // Unknown commands, a key without its command part and one without the "plugin:" prefix get
    // the same refusal text as a known command without a grant.
    auto refused = authority.admit(key, "main", true);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Command " + std::string{key} + " not allowed by ACL");
  }
}

// A successful admit carries the scope as JSON. For a family without one it is null, which still
// means admitted.
TEST(Authority, HandsTheOpenerItsScopeAndOthersNone) {
  Authority authority{resolve_main_window()};
  auto opener = authority.admit("plugin:opener|open_url", "main", true);
  ASSERT_TRUE(opener.has_value());
  EXPECT_EQ((*opener)["allow"].size(), 4u);
  auto sql = authority.admit("plugin:sql|select", "main", true);
  ASSERT_TRUE(sql.has_value());
  EXPECT_TRUE(sql->is_null());
}

// Takes the scope from admit rather than writing one by hand, so the check runs against the
// patterns "main" really gets.
TEST(OpenerScope, AllowsOnlyTheFourSchemesAndNoNamedProgram) {
  Authority authority{resolve_main_window()};
  auto scope = *authority.admit("plugin:opener|open_url", "main", true);
  struct Row {
    const char* url;
    bool names_program;
    bool allowed;
  };
  const std::vector<Row> rows = {
      {"https://example.org/a/b?c=d&e=f#g", false, true},
      {"http://example.org", false, true},
      {"mailto:someone@example.org", false, true},
      {"tel:+3312345678", false, true},
      {"https://example.org/", true, false},
      {"file:///etc/passwd", false, false},
      {"ftp://example.org/file", false, false},
      {"javascript:alert(1)", false, false},
      {"HTTPS://example.org", false, false},
      {" https://example.org", false, false},
      {"vantrel://localhost/index.html", false, false},
      {"", false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.url);
    auto result = check_open_url(scope, row.url, row.names_program);
    EXPECT_EQ(result.has_value(), row.allowed);
    if (!row.allowed) {
      EXPECT_EQ(result.error(), std::string{"Not allowed to open url "} + row.url);
    }
  }
  // A null scope allows nothing, even an address the real scope accepts.
  EXPECT_FALSE(check_open_url(nullptr, "https://example.org", false).has_value());
}

TEST(Glob, StarMatchesAnyRunIncludingSlashes) {
  using vantrel::host::acl::glob_match;
  struct Row {
    const char* pattern;
    const char* text;
    bool match;
  };
  const std::vector<Row> rows = {
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "mai", false},
      {"https://*", "https://a/b/c", true},
      {"https://*", "https://", true},
      {"https://*", "http://a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"m?in", "main", true},
      {"*", "", true},
      {"", "x", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(glob_match(row.pattern, row.text), row.match) << row.pattern << " ~ " << row.text;
  }
}

}  // namespace
