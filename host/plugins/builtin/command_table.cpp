/*
 * Turns command tables into dispatcher plug-ins and into documentation. make_plugin pairs each
 * table entry with its handler and wraps it, so that a call first goes through check_args and then
 * reaches the handler as an Args view. Args reads values by name and relies on that check for
 * their types. reference_page walks the same tables to write Markdown, and expected_text supplies
 * the type wording for both the errors and the page.
 */
#include "builtin/command_table.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vantrel::builtin {
namespace {

std::string_view expected_text(ArgType type) {
  switch (type) {
    case ArgType::text: return "a string";
    case ArgType::boolean: return "a boolean";
    case ArgType::number: return "a number";
    case ArgType::integer: return "a 32-bit integer";
    case ArgType::id: return "an id (a whole number, 0 or more)";
    case ArgType::texts: return "an array of strings";
    case ArgType::bytes: return "an array of bytes (whole numbers 0 to 255)";
    case ArgType::ids: return "an array of ids";
    case ArgType::channel: return "a channel";
    case ArgType::object: return "an object";
    case ArgType::any: return "any JSON value";
  }
  // Reached only for a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new ArgType lacks a case.
  return "a value";
}

// Unsigned values are accepted first, without conversion, because an id above the signed 64-bit
// maximum would turn negative in the second test.
bool is_id(const Json& value) {
  return value.is_number_unsigned() ||
         (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

// Tests the JSON type and, where the type has one, the range. check_args deals with null before
// calling this.
bool matches(ArgType type, const Json& value) {
  switch (type) {
    case ArgType::text: return value.is_string();
    case ArgType::boolean: return value.is_boolean();
    case ArgType::number: return value.is_number();
    // The JSON value must be stored as an integer, so 3.0 is refused, and so is 2147483648, one
    // above the 32-bit maximum.
    case ArgType::integer:
      return value.is_number_integer() &&
             value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
             value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    case ArgType::id: return is_id(value);
    case ArgType::texts:
      return value.is_array() &&
             std::ranges::all_of(value, [](const Json& v) { return v.is_string(); });
    case ArgType::bytes:
      return value.is_array() && std::ranges::all_of(value, [](const Json& v) {
               return v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                      v.get<std::int64_t>() <= 255;
             });
    case ArgType::ids: return value.is_array() && std::ranges::all_of(value, is_id);
    // Looks at the prefix only. What follows it is left to Args::channel, which can still fail, so
    // handlers must check its result.
    case ArgType::channel:
      return value.is_string() &&
             value.get_ref<const std::string&>().starts_with(host::dispatch::channel_prefix);
    case ArgType::object: return value.is_object();
    case ArgType::any: return true;
  }
  return false;
}

// Asking for an argument that the table does not declare is a mistake in the handler, so it throws
// instead of returning a text for the page.
const ArgSpec& spec_of(const CommandSpec& spec, std::string_view name) {
  auto it = std::ranges::find(spec.args, name, &ArgSpec::name);
  if (it == spec.args.end())
    throw std::logic_error("command `" + std::string(spec.name) + "` has no argument `" +
                           std::string(name) + "`");
  return *it;
}

std::string type_cell(const ArgSpec& arg) {
  std::string cell(expected_text(arg.type));
  if (arg.nullable) cell += " or null";
  return cell;
}

}  // namespace

// Unknown names are reported before missing or mistyped ones, and the first problem found ends the
// check.
std::optional<std::string> check_args(const CommandSpec& spec, const Json& args) {
  const std::string command(spec.name);
  if (!args.is_object()) return "invalid args for command `" + command + "`: expected an object";
  for (const auto& [name, value] : args.items()) {
    if (std::ranges::find(spec.args, name, &ArgSpec::name) != spec.args.end()) continue;
    std::string known;
    for (const auto& arg : spec.args)
      known += (known.empty() ? "`" : ", `") + std::string(arg.name) + "`";
    return "unknown argument `" + name + "` for command `" + command + "`" +
           (known.empty() ? std::string(": it takes none") : ": it takes " + known);
  }
  for (const auto& arg : spec.args) {
    auto it = args.find(arg.name);
    // Absent optional arguments are skipped. A null that is not allowed is refused even for an
    // optional argument, with the same text as a missing one.
    if (it == args.end() || (it->is_null() && !arg.nullable)) {
      if (arg.required || it != args.end())
        return "invalid args `" + std::string(arg.name) + "` for command `" + command +
               "`: missing required " + std::string(expected_text(arg.type));
      continue;
    }
    if (it->is_null()) continue;
    if (!matches(arg.type, *it))
      return "invalid args `" + std::string(arg.name) + "` for command `" + command +
             "`: expected " + type_cell(arg);
  }
  return std::nullopt;
}

// The lookup in the table is made for its exception, so a misspelled name fails even when the call
// did not pass the argument.
bool Args::has(std::string_view name) const {
  spec_of(spec_, name);
  auto it = call_.args.find(name);
  return it != call_.args.end() && !it->is_null();
}

const Json& Args::raw(std::string_view name) const {
  // Static so that the returned reference stays valid when the argument is absent. An absent
  // argument and an explicit null therefore read the same.
  static const Json null_value = nullptr;
  spec_of(spec_, name);
  auto it = call_.args.find(name);
  return it == call_.args.end() ? null_value : *it;
}

// For required arguments, or after has(): converting null to a string throws. The same holds for
// the other plain getters below.
std::string Args::text(std::string_view name) const {
  return raw(name).get<std::string>();
}
std::optional<std::string> Args::optional_text(std::string_view name) const {
  if (!has(name)) return std::nullopt;
  return text(name);
}
bool Args::boolean(std::string_view name) const {
  return raw(name).get<bool>();
}
std::optional<bool> Args::optional_boolean(std::string_view name) const {
  if (!has(name)) return std::nullopt;
  return boolean(name);
}
double Args::number(std::string_view name) const {
  return raw(name).get<double>();
}
std::int32_t Args::integer(std::string_view name) const {
  // The narrowing loses nothing for an argument declared `integer`, as the check has already
  // limited it to 32 bits.
  return raw(name).get<std::int32_t>();
}
std::uint64_t Args::id(std::string_view name) const {
  return raw(name).get<std::uint64_t>();
}
std::optional<std::uint64_t> Args::optional_id(std::string_view name) const {
  if (!has(name)) return std::nullopt;
  return id(name);
}
// Absent and null both give an empty list, so a handler that must tell them from an empty array
// has to call has() first. bytes and ids work the same way.
std::vector<std::string> Args::texts(std::string_view name) const {
  return has(name) ? raw(name).get<std::vector<std::string>>() : std::vector<std::string>{};
}
std::vector<std::uint8_t> Args::bytes(std::string_view name) const {
  return has(name) ? raw(name).get<std::vector<std::uint8_t>>() : std::vector<std::uint8_t>{};
}
std::vector<std::uint64_t> Args::ids(std::string_view name) const {
  return has(name) ? raw(name).get<std::vector<std::uint64_t>>() : std::vector<std::uint64_t>{};
}

std::string Args::invalid(std::string_view name, std::string_view expected) const {
  return "invalid args `" + std::string(name) + "` for command `" + std::string(spec_.name) +
         "`: expected " + std::string(expected);
}

// Handlers are taken by value because they are used up while being matched. `spec` must outlive
// the plug-in, whose commands refer to its entries.
host::dispatch::Plugin make_plugin(const FamilySpec& spec, std::map<std::string, Bound> handlers) {
  host::dispatch::Plugin plugin{
      .name = std::string(spec.family), .commands = {}, .set_up = {}, .on_exit = {}};
  for (const auto& command : spec.commands) {
    // Extracting removes the handler from the map, so whatever remains after the loop has no table
    // entry. A command listed twice in the table throws as well, since its handler is already
    // gone.
    auto bound = handlers.extract(std::string(command.name));
    if (bound.empty())
      throw std::logic_error("no handler for " + std::string(spec.family) + "|" +
                             std::string(command.name));
    plugin.commands[std::string(command.name)] = {
        [&command, run = std::move(bound.mapped().run)](const Invocation& call) -> Outcome {
          // The handler does not run when the check refuses, which is what lets it read required
          // arguments without testing for them.
          if (auto refused = check_args(command, call.args)) return std::unexpected(*refused);
          return run(Args(call, command));
        },
        bound.mapped().run_on};
  }
  // Names the first leftover in alphabetical order, which is the map's own order.
  if (!handlers.empty())
    throw std::logic_error("handler without a table entry: " + std::string(spec.family) + "|" +
                           handlers.begin()->first);
  return plugin;
}

std::string not_on_this_platform(std::string_view what) {
  return "this platform has no " + std::string(what);
}

// The output depends only on the tables and their order, so equal tables give an identical page
// that can be compared as text.
std::string reference_page(const std::vector<const FamilySpec*>& families) {
  std::string page =
      "# Built-in commands of the desktop window\n\n"
      "Generated from the command tables in `host/plugins/builtin/` by "
      "`vantrel-command-reference`; a test checks that this page matches them.\n\n"
      "A page calls a command as `plugin:FAMILY|COMMAND` with one JSON object of arguments. "
      "Every call settles: with the JSON answer below, or with one text saying what was "
      "wrong (a missing, unknown or mistyped argument, an unknown id, or something this "
      "platform does not have).\n";
  for (const auto* family : families) {
    page += "\n## " + std::string(family->family) + "\n\n" + std::string(family->about) + "\n";
    for (const auto& command : family->commands) {
      page += "\n### `plugin:" + std::string(family->family) + "|" + std::string(command.name) +
              "`\n\n" + std::string(command.about) + "\n\n";
      // A command without arguments gets a sentence, not a table with a header and no rows.
      if (command.args.empty()) {
        page += "Arguments: none.\n\n";
      } else {
        page += "| Argument | Type | Required | Meaning |\n|---|---|---|---|\n";
        for (const auto& arg : command.args)
          page += "| `" + std::string(arg.name) + "` | " + type_cell(arg) + " | " +
                  (arg.required ? "yes" : "no") + " | " + std::string(arg.about) + " |\n";
        page += "\n";
      }
      page += "Answer: " + std::string(command.answer) + "\n";
    }
  }
  return page;
}

}  // namespace vantrel::builtin
