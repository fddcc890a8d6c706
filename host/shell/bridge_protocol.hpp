#pragma once

// The messages between the bridge scripts in the page and the host, and the page origin
// taken from the committed main-frame address. Pure text handling; no window here.

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::shell {

// One command call as the isolated bridge script posts it:
// {"key": invoke key, "id": call number, "cmd": command key, "args": object}.
struct BridgeCall {
  std::uint64_t id = 0;
  std::string command;
  nlohmann::ordered_json args;
};

enum class DropReason { NotJson, WrongKey, Malformed };

// Reads a posted message; a message whose key differs from `expected_key` is dropped.
std::expected<BridgeCall, DropReason> parse_bridge_call(std::string_view text,
                                                        std::string_view expected_key);

// {"id":…,"ok":true,"value":…} or {"id":…,"ok":false,"error":"…"}.
std::string reply_text(std::uint64_t id,
                       const std::expected<nlohmann::ordered_json, std::string>& result);

// {"channel":…,"index":…,"message":…}
std::string channel_text(std::uint64_t channel, std::uint64_t index,
                         const nlohmann::ordered_json& message);

// The channel number in a command argument that names a page channel ("__CHANNEL__:N").
std::optional<std::uint64_t> channel_of(const nlohmann::ordered_json& argument);

// A fresh random invoke key (64 hexadecimal digits).
std::string new_invoke_key();

// Compares without stopping at the first difference.
bool keys_equal(std::string_view a, std::string_view b);

// The body of the async function the host calls in the page world when the window has
// been closed, with the argument `limitMs`: it waits for the page's close tasks and
// returns what they left undone as the JSON text of a list of lines.
std::string_view closing_call_body();
// The lines of that answer to log, one each, without line breaks or other control
// characters; an answer that is no such list gives one line saying so.
std::vector<std::string> closing_report_lines(std::string_view answer);

// The isolated-world script with the invoke key written into it.
std::string isolated_bridge_script(std::string_view invoke_key);
// The page-world script that defines the `__VANTREL_HOST__` global.
std::string_view page_bridge_script();

}  // namespace vantrel::shell
