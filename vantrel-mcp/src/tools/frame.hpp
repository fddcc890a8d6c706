#pragma once

// What every tool handler shares: the one database connection behind its lock, and the steps
// around the store call (lock, call, text, unlock) with the texts common to all tools.

#include <exception>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "db/mod.hpp"
#include "mcp/tool_registry.hpp"
#include "tools/dates.hpp"
#include "tools/param_decoding.hpp"

namespace vantrel::mcp::tools {

using ToolOutcome = std::expected<ToolResult, RpcError>;

// A result text written already escaped as the inside of a JSON string.
struct EscapedText {
  std::string text;
};

// The process's single connection. Opened without SQLite's own mutex, so this lock is what
// keeps two tool calls from using it at once. Only tool handlers take it, and only around
// their store call and the building of its text.
class SharedConnection {
 public:
  explicit SharedConnection(db::Connection connection) : connection_(std::move(connection)) {}

  // Runs `store_call` under the lock. Its text is the result (an EscapedText is one already
  // escaped for the answer line); a failure of the store becomes "Error: " and the failure's
  // own message, marked as an error.
  template <class StoreCall>
  ToolResult run(StoreCall&& store_call) {
    std::lock_guard lock(mutex_);
    try {
      auto text = store_call(connection_);
      if constexpr (std::is_same_v<decltype(text), EscapedText>)
        return ToolResult{std::move(text.text), false, true};
      else
        return ToolResult{std::move(text), false};
    } catch (const std::exception& failure) {
      return ToolResult{std::string("Error: ") + failure.what(), true};
    }
  }

 private:
  std::mutex mutex_;
  db::Connection connection_;
};

// A refusal before the store is reached (an invalid date, a blank tag): a failure text.
inline ToolResult refusal(std::string text) {
  return ToolResult{std::move(text), true};
}

// Tests each date field the record holds, in declaration order; the first invalid one gives
// its refusal.
template <class Record>
std::optional<ToolResult> check_dates(const Record& record) {
  for (const Field<Record>& field : Record::fields()) {
    if (!field.is_date) continue;
    std::optional<std::string> value;
    if (const auto* text = std::get_if<typename Field<Record>::RequiredText>(&field.member)) {
      value = record.*(*text);
    } else if (const auto* maybe =
                   std::get_if<typename Field<Record>::OptionalText>(&field.member)) {
      value = record.*(*maybe);
    }
    if (!value) continue;
    if (auto text = validate_date(field.name, *value)) return refusal(std::move(*text));
  }
  return std::nullopt;
}

// "<Kind> <id> deleted successfully"
inline std::string deleted_text(std::string_view kind, std::string_view id) {
  return std::string(kind) + " " + std::string(id) + " deleted successfully";
}

// A tool's entry: its name, description, the schema of its record and its handler.
template <class Record>
ToolEntry tool_entry(std::string name, std::string description,
                     std::function<ToolOutcome(const Record&)> handler) {
  return ToolEntry{std::move(name), std::move(description), params_schema<Record>(),
                   [handler = std::move(handler)](const Json& arguments) -> ToolOutcome {
                     auto record = decode_params<Record>(arguments);
                     if (!record) return std::unexpected(std::move(record.error()));
                     return handler(*record);
                   }};
}

}  // namespace vantrel::mcp::tools
