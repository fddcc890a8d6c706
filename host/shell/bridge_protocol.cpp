/*
 * Turns the text that passes between page and host into typed values and back. A posted call comes
 * in through parse_bridge_call and its result goes out through reply_text, while channel messages
 * go out through channel_text. The functions share no state, so the key from new_invoke_key has to
 * be given both to isolated_bridge_script and to parse_bridge_call, or posted calls are dropped.
 * Text from the page that does not parse yields a drop reason, an empty optional or a fallback
 * line, not an exception.
 */
#include "shell/bridge_protocol.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

#include "embedded_bridge_scripts.hpp"

namespace vantrel::shell {

using json = nlohmann::ordered_json;

std::expected<BridgeCall, DropReason> parse_bridge_call(std::string_view text,
                                                        std::string_view expected_key) {
  // With exceptions off, broken text comes back as a discarded value, which the next check catches
  // together with valid JSON that is no object.
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return std::unexpected(DropReason::NotJson);
  auto key = message.find("key");
  // The key is judged before the call's own fields, so a message with both faults counts as
  // WrongKey. is_string() has to come first because get_ref throws on another type.
  if (key == message.end() || !key->is_string() ||
      !keys_equal(key->get_ref<const std::string&>(), expected_key))
    return std::unexpected(DropReason::WrongKey);
  auto id = message.find("id");
  auto cmd = message.find("cmd");
  // An id of -1, 1.5 or "7" is not an unsigned number and makes the call Malformed.
  if (id == message.end() || !id->is_number_unsigned() || cmd == message.end() || !cmd->is_string())
    return std::unexpected(DropReason::Malformed);
  BridgeCall call;
  call.id = id->get<std::uint64_t>();
  call.command = cmd->get<std::string>();
  auto args = message.find("args");
  // Missing and null arguments both become an empty object.
  call.args = args == message.end() || args->is_null() ? json::object() : *args;
  return call;
}

std::string reply_text(std::uint64_t id, const std::expected<json, std::string>& result) {
  json reply = {{"id", id}, {"ok", result.has_value()}};
  if (result) {
    reply["value"] = *result;
  } else {
    reply["error"] = result.error();
  }
  // Invalid UTF-8 in a value or error text is written as the replacement character; the default
  // handler would throw.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string channel_text(std::uint64_t channel, std::uint64_t index, const json& message) {
  return json({{"channel", channel}, {"index", index}, {"message", message}})
      .dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string new_invoke_key() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
  // goes on after the bytes already filled.
  while (filled < bytes.size()) {
    auto n = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random bytes for the invoke key");
    }
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string key;
  for (auto b : bytes) {
    // High half first: the byte 0xa7 becomes "a7".
    key.push_back(digits[b >> 4]);
    key.push_back(digits[b & 15]);
  }
  return key;
}

bool keys_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differing bits pile up in diff, and a later equal pair cannot clear them.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string_view closing_call_body() {
  // The page world's bridge script defines the function; a page without it (one that
  // failed to load) has nothing to wait for.
  return "const closing = window.__vantrelWindowClosing;\n"
         "return JSON.stringify(typeof closing === 'function' ? await closing(limitMs) : []);";
}

std::vector<std::string> closing_report_lines(std::string_view answer) {
  json lines = json::parse(answer, nullptr, false);
  if (lines.is_discarded() || !lines.is_array())
    return {"the page's answer to the window's close was not a list of lines"};
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string text = line.is_string() ? line.get<std::string>()
                                        : line.dump(-1, ' ', false, json::error_handler_t::replace);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be blanked as control characters.
    std::ranges::replace_if(
        text, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, ' ');
    out.push_back(std::move(text));
  }
  return out;
}

std::string isolated_bridge_script(std::string_view invoke_key) {
  // The script is one function expression; it is called with the key, which is
  // hexadecimal and so can stand inside a JavaScript string as it is. The key then lives
  // only in that function's scope inside the isolated world.
  return "(" + std::string(host::embedded::bridge_isolated) + ")('" + std::string(invoke_key) +
         "');";
}

std::string_view page_bridge_script() {
  return host::embedded::bridge_page;
}

std::optional<std::uint64_t> channel_of(const json& argument) {
  static constexpr std::string_view prefix = "__CHANNEL__:";
  if (!argument.is_string()) return std::nullopt;
  const auto& text = argument.get_ref<const std::string&>();
  if (!text.starts_with(prefix) || text.size() == prefix.size()) return std::nullopt;
  std::uint64_t id = 0;
  for (char c : std::string_view(text).substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "__CHANNEL__:42" id goes 0, 4, 42.
    id = id * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return id;
}

}  // namespace vantrel::shell
