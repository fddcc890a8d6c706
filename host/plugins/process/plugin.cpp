/*
 * Exposes ProcessControl as the commands `exit` and `restart`, checking the page's exit code
 * before it gets there and turning a failed restart into the command's error.
 */
#include "process/plugin.hpp"

#include <cstdint>
#include <limits>

namespace vantrel::process {

using host::dispatch::Invocation;
using host::dispatch::Json;
using host::dispatch::Outcome;
using host::dispatch::RunOn;

host::dispatch::Plugin make_plugin(std::shared_ptr<ProcessControl> control) {
  host::dispatch::Plugin plugin{.name = "process", .commands = {}, .set_up = {}, .on_exit = {}};
  plugin.commands["exit"] = {
      [control](const Invocation& call) -> Outcome {
        auto code = call.args.find("code");
        // The range is compared at 64 bits before the narrowing cast: 4294967296 is above the
        // 32-bit maximum and is refused, while a cast to int would have turned it into 0.
        if (code == call.args.end() || !code->is_number_integer() ||
            code->get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
            code->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
          return std::unexpected(
              std::string("invalid args `code` for command `exit`: expected a 32-bit integer"));
        control->exit(static_cast<int>(code->get<std::int64_t>()));
        return Json(nullptr);
      },
      RunOn::caller};
  plugin.commands["restart"] = {[control](const Invocation&) -> Outcome {
                                  // The null answer below is reached only when the start succeeded
                                  // and the exit function returned.
                                  if (auto restarted = control->restart(); !restarted)
                                    return std::unexpected(restarted.error());
                                  return Json(nullptr);
                                },
                                RunOn::caller};
  return plugin;
}

}  // namespace vantrel::process
