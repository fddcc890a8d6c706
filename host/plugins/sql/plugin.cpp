/*
 * Turns the page's JSON arguments into calls on the Bridge and its results back into JSON. A
 * command checks its arguments first, and the first wrong one ends the call with a text before the
 * bridge is reached; execute and select share with_statement_args for that. The commands, the
 * set-up and the exit handler each hold the bridge by shared_ptr, so it lives as long as any of
 * them.
 */
#include <string>

#include "plugins/sql/bridge.hpp"

namespace vantrel::host::sql {
namespace {

using dispatch::Invocation;
using dispatch::Json;
using dispatch::Outcome;

std::string bad_argument(const Invocation& call, const char* name, const char* expected) {
  return "invalid args `" + std::string{name} + "` for command `" + call.command + "`: expected " +
         expected;
}

std::expected<std::string, std::string> text_argument(const Invocation& call, const char* name) {
  auto it = call.args.find(name);
  if (it == call.args.end() || !it->is_string()) {
    return std::unexpected(bad_argument(call, name, "a string"));
  }
  return it->get<std::string>();
}

std::expected<Json, std::string> values_argument(const Invocation& call) {
  auto it = call.args.find("values");
  // Missing and null both mean no values, so a query without parameters can leave `values` out;
  // any other non-array is refused.
  if (it == call.args.end() || it->is_null()) return Json::array();
  if (!it->is_array()) return std::unexpected(bad_argument(call, "values", "an array"));
  return *it;
}

// Checks db, query and values in that order and calls `run` before returning, so the lambda passed
// in may capture by reference.
template <typename Run>
Outcome with_statement_args(const Invocation& call, Run run) {
  auto db = text_argument(call, "db");
  if (!db) return std::unexpected(db.error());
  auto query = text_argument(call, "query");
  if (!query) return std::unexpected(query.error());
  auto values = values_argument(call);
  if (!values) return std::unexpected(values.error());
  return run(*db, *query, *values);
}

}  // namespace

dispatch::Plugin make_plugin(std::shared_ptr<Bridge> bridge) {
  dispatch::Plugin plugin{.name = "sql", .commands = {}, .set_up = {}, .on_exit = {}};
  plugin.commands["load"] = {[bridge](const Invocation& call) -> Outcome {
    auto db = text_argument(call, "db");
    if (!db) return std::unexpected(db.error());
    auto loaded = bridge->load(*db);
    if (!loaded) return std::unexpected(loaded.error());
    return Json(*loaded);
  }};
  plugin.commands["execute"] = {[bridge](const Invocation& call) -> Outcome {
    return with_statement_args(
        call, [&](const std::string& db, const std::string& query, const Json& values) {
          return bridge->execute(db, query, values);
        });
  }};
  plugin.commands["select"] = {[bridge](const Invocation& call) -> Outcome {
    return with_statement_args(
        call, [&](const std::string& db, const std::string& query, const Json& values) -> Outcome {
          return bridge->select(db, query, values);
        });
  }};
  plugin.commands["close"] = {[bridge](const Invocation& call) -> Outcome {
    // Stays empty when `db` is missing or null, which closes every database; a value of the wrong
    // type must not fall through to that.
    std::optional<std::string> db;
    if (auto it = call.args.find("db"); it != call.args.end() && !it->is_null()) {
      if (!it->is_string()) return std::unexpected(bad_argument(call, "db", "a string"));
      db = it->get<std::string>();
    }
    auto closed = bridge->close(db);
    if (!closed) return std::unexpected(closed.error());
    return Json(true);
  }};
  plugin.set_up = [bridge](const Json& settings) { return bridge->set_up(settings); };
  // Without a name there is no lookup that can fail, so the result is dropped.
  plugin.on_exit = [bridge] { (void)bridge->close(std::nullopt); };
  return plugin;
}

}  // namespace vantrel::host::sql
