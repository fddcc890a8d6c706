/*
 * Tests the tables that describe commands and the checks built on them. check_args is run against
 * a made-up command, the tables from all_families() are searched for clashing or badly formed
 * names, and make_plugin is given handler sets that do and do not match its family. The last test
 * also runs a command to show that the argument check guards the handler.
 */
#include "builtin/command_table.hpp"

#include <gtest/gtest.h>

#include "builtin/families.hpp"

namespace vantrel::builtin {
namespace {

// One argument for each of five types. Only `name` is required and only `icon` accepts null, so
// the cases below can tell a missing, a null and a mistyped value apart.
const CommandSpec& sample() {
  static const CommandSpec spec{"sample",
                                {{"name", ArgType::text, true, false, ""},
                                 {"count", ArgType::integer, false, false, ""},
                                 {"icon", ArgType::id, false, true, ""},
                                 {"pixels", ArgType::bytes, false, false, ""},
                                 {"handler", ArgType::channel, false, false, ""}},
                                "null",
                                ""};
  return spec;
}

TEST(CommandTable, ChecksArgumentsWithClearTexts) {
  struct Case {
    Json args;
    const char* failure;  // nullptr: accepted
  };
  // The numbers sit just outside their ranges: 4294967296 is 2^32, too large for 32 bits, 256 is
  // one above a byte, and -1 is one below the smallest id. A null `name` counts as missing, and
  // `Name` is unknown because names are matched by case.
  const Case cases[] = {
      {{{"name", "x"}}, nullptr},
      {{{"name", "x"}, {"count", -3}, {"icon", nullptr}, {"pixels", {0, 255}}}, nullptr},
      {{{"name", "x"}, {"handler", "__CHANNEL__:4"}}, nullptr},
      {Json::object(), "invalid args `name` for command `sample`: missing required a string"},
      {{{"name", nullptr}}, "invalid args `name` for command `sample`: missing required a string"},
      {{{"name", 5}}, "invalid args `name` for command `sample`: expected a string"},
      {{{"name", "x"}, {"count", 1.5}},
       "invalid args `count` for command `sample`: expected a 32-bit integer"},
      {{{"name", "x"}, {"count", 4294967296LL}},
       "invalid args `count` for command `sample`: expected a 32-bit integer"},
      {{{"name", "x"}, {"icon", -1}},
       "invalid args `icon` for command `sample`: expected an id (a whole number, 0 or more) or "
       "null"},
      {{{"name", "x"}, {"pixels", {1, 256}}},
       "invalid args `pixels` for command `sample`: expected an array of bytes (whole numbers 0 "
       "to 255)"},
      {{{"name", "x"}, {"handler", "7"}},
       "invalid args `handler` for command `sample`: expected a channel"},
      {{{"name", "x"}, {"Name", "y"}},
       "unknown argument `Name` for command `sample`: it takes `name`, `count`, `icon`, "
       "`pixels`, `handler`"},
      {Json::array(), "invalid args for command `sample`: expected an object"},
  };
  for (const auto& c : cases) {
    // Holds the failure text, or nothing when the arguments are accepted; "accepted" below then
    // stands in, so a wrongly accepted case shows up as a mismatch.
    auto refused = check_args(sample(), c.args);
    if (c.failure == nullptr)
      EXPECT_FALSE(refused) << c.args.dump() << ": " << refused.value_or("");
    else
      EXPECT_EQ(refused.value_or("accepted"), c.failure) << c.args.dump();
  }
}

TEST(CommandTable, EveryFamilyTableHasUniqueCommandsAndCamelCaseArguments) {
  for (const auto* family : all_families()) {
    // Started afresh for each family, because a command name has to be unique only within its own
    // family.
    std::set<std::string_view> seen;
    for (const auto& command : family->commands) {
      EXPECT_TRUE(seen.insert(command.name).second) << family->family << "|" << command.name;
      EXPECT_FALSE(command.answer.empty()) << command.name;
      // Only argument names are held to this; command names such as `is_absolute` do contain
      // underscores.
      for (const auto& arg : command.args)
        EXPECT_EQ(std::string(arg.name).find('_'), std::string::npos)
            << family->family << "|" << command.name << " " << arg.name;
    }
  }
}

TEST(CommandTable, APluginNeedsAHandlerForEachCommandAndNoOther) {
  static const FamilySpec family{"f", "", {{"one", {}, "null", ""}, {"two", {}, "null", ""}}};
  auto ok = [](const Args&) -> Outcome { return Json(nullptr); };
  // `two` has no handler here, and in the next call `three` has no entry in the table; both must
  // throw.
  EXPECT_THROW(make_plugin(family, {{"one", {ok}}}), std::logic_error);
  EXPECT_THROW(make_plugin(family, {{"one", {ok}}, {"two", {ok}}, {"three", {ok}}}),
               std::logic_error);
  auto plugin = make_plugin(family, {{"one", {ok}}, {"two", {ok}}});
  // The handler `ok` ignores its arguments and succeeds, so the refusal below can only come from
  // the check that runs before it.
  Invocation call{.key = "plugin:f|one",
                  .plugin = "f",
                  .command = "one",
                  .args = {{"extra", 1}},
                  .caller = {},
                  .scope = nullptr,
                  .channels = nullptr};
  auto refused = plugin.commands.at("one").run(call);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "unknown argument `extra` for command `one`: it takes none");
}

}  // namespace
}  // namespace vantrel::builtin
