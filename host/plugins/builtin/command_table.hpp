#pragma once

// One table per built-in command family: every command's name, its arguments (camelCase
// names, JSON types, required or not) and the shape of its answer. The same table checks
// a call's arguments before the handler runs and writes the reference page
// (COMMANDS.md), so the handlers, the checks and the documentation cannot drift apart.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/dispatcher.hpp"

namespace vantrel::builtin {

using host::dispatch::Invocation;
using host::dispatch::Json;
using host::dispatch::Outcome;
using host::dispatch::RunOn;

enum class ArgType : std::uint8_t {
  text,     // a JSON string
  boolean,  // true or false
  number,   // any JSON number
  integer,  // a whole number that fits 32 bits
  id,       // a resource or listener id: a whole number >= 0
  texts,    // an array of strings
  bytes,    // an array of whole numbers 0..255
  ids,      // an array of ids
  channel,  // a page channel ("__CHANNEL__:N")
  object,   // a JSON object (its members are described in the argument's text)
  any,      // any JSON value
};

struct ArgSpec {
  std::string_view name;  // camelCase, as the page passes it
  ArgType type;
  bool required;
  bool nullable;  // null is accepted (and means "none")
  std::string_view about;
};

struct CommandSpec {
  std::string_view name;  // as in the command key: "resolve_directory"
  std::vector<ArgSpec> args;
  std::string_view answer;  // the JSON answer, in words
  std::string_view about;
};

struct FamilySpec {
  std::string_view family;  // as in the command key: "path"
  std::string_view about;
  std::vector<CommandSpec> commands;
};

// A call's arguments after the table's check: required ones are present and every
// present one has its declared type.
class Args {
 public:
  Args(const Invocation& call, const CommandSpec& spec) : call_(call), spec_(spec) {}

  const Invocation& call() const { return call_; }
  bool has(std::string_view name) const;  // present and not null
  const Json& raw(std::string_view name) const;
  std::string text(std::string_view name) const;
  std::optional<std::string> optional_text(std::string_view name) const;
  bool boolean(std::string_view name) const;
  std::optional<bool> optional_boolean(std::string_view name) const;
  double number(std::string_view name) const;
  std::int32_t integer(std::string_view name) const;
  std::uint64_t id(std::string_view name) const;
  std::optional<std::uint64_t> optional_id(std::string_view name) const;
  std::vector<std::string> texts(std::string_view name) const;
  std::vector<std::uint8_t> bytes(std::string_view name) const;
  std::vector<std::uint64_t> ids(std::string_view name) const;
  std::expected<host::dispatch::Channel, std::string> channel(std::string_view name) const {
    return call_.channel(name);
  }
  // The failure text for a member of an argument that the table cannot describe (the
  // members of an `object`): "invalid args `NAME` for command `CMD`: expected WHAT".
  std::string invalid(std::string_view name, std::string_view expected) const;

 private:
  const Invocation& call_;
  const CommandSpec& spec_;
};

using Handler = std::function<Outcome(const Args&)>;

struct Bound {
  Handler run;
  RunOn run_on = RunOn::caller;
};

// The failure text of a call whose arguments do not match the table, or nothing.
std::optional<std::string> check_args(const CommandSpec& spec, const Json& args);

// The dispatcher plug-in "NAME" of a family: each command checks its arguments against
// the table, then runs its handler. A table command without a handler, or a handler
// without a table command, is a programming error and throws std::logic_error.
host::dispatch::Plugin make_plugin(const FamilySpec& spec, std::map<std::string, Bound> handlers);

// The text saying that this platform has nothing that a command could act on.
std::string not_on_this_platform(std::string_view what);

// The reference page of the given families, in Markdown.
std::string reference_page(const std::vector<const FamilySpec*>& families);

}  // namespace vantrel::builtin
