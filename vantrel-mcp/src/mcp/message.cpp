/*
 * Sorts one line of text into the alternatives of Incoming. After parsing, the presence of a
 * method and of an id decides the path: a method with an id is usually a request, a method alone a
 * notification, and an id alone a reply. The tables of method names matter mainly when a line
 * falls short, since they decide whether it is passed over or ends the reading.
 */
#include "mcp/message.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "mcp/bounded_parse.hpp"

namespace vantrel::mcp {

namespace {

constexpr std::array<std::string_view, 15> request_methods{"ping",
                                                           "initialize",
                                                           "tools/call",
                                                           "tools/list",
                                                           "roots/list",
                                                           "prompts/get",
                                                           "prompts/list",
                                                           "resources/list",
                                                           "resources/read",
                                                           "logging/setLevel",
                                                           "resources/subscribe",
                                                           "completion/complete",
                                                           "resources/unsubscribe",
                                                           "sampling/createMessage",
                                                           "resources/templates/list"};

constexpr std::array<std::string_view, 9> notification_methods{
    "notifications/cancelled",          "notifications/initialized",
    "notifications/progress",           "notifications/message",
    "notifications/resources/updated",  "notifications/resources/list_changed",
    "notifications/tools/list_changed", "notifications/prompts/list_changed",
    "notifications/roots/list_changed"};

bool has_version(const Json& object) {
  const auto it = object.find("jsonrpc");
  return it != object.end() && it->is_string() && it->get_ref<const std::string&>() == "2.0";
}

// Accepts strings and integers that fit the signed 64-bit range. The library counts unsigned
// values as integers too, so the first number branch excludes them and the second checks their
// size: 9223372036854775807 is kept, one more gives nothing. Null, fractions and 1.0 give nothing
// as well.
std::optional<RequestId> read_id(const Json& id) {
  if (id.is_string()) return RequestId{id.get<std::string>()};
  if (id.is_number_integer() && !id.is_number_unsigned()) {
    return RequestId{id.get<std::int64_t>()};
  }
  if (id.is_number_unsigned()) {
    const auto value = id.get<std::uint64_t>();
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return RequestId{static_cast<std::int64_t>(value)};
    }
  }
  return std::nullopt;
}

// Absent params and an explicit null both come out as null, so later code cannot tell them apart.
Json params_of(const Json& object) {
  const auto it = object.find("params");
  return it == object.end() ? Json() : *it;
}

Incoming decode_notification(const Json& object, std::string method) {
  if (!has_version(object)) return Undecodable{};
  return Notification{std::move(method), params_of(object)};
}

}  // namespace

OrderedJson id_to_json(const RequestId& id) {
  return std::visit([](const auto& value) { return OrderedJson(value); }, id);
}

bool is_known_request_method(std::string_view method) {
  return std::ranges::find(request_methods, method) != request_methods.end();
}

bool is_known_notification_method(std::string_view method) {
  return std::ranges::find(notification_methods, method) != notification_methods.end();
}

Incoming decode_line(std::string_view line) {
  const std::optional<Json> parsed = parse_bounded(line);
  if (!parsed || !parsed->is_object()) return Undecodable{};
  const Json& object = *parsed;

  const auto method_it = object.find("method");
  const auto id_it = object.find("id");
  if (method_it != object.end()) {
    if (!method_it->is_string()) return Undecodable{};
    std::string method = method_it->get<std::string>();
    // Without an id the name decides: "tools/list" is a request lacking its id and ends the
    // reading, while an unknown name is skipped. A known notification still needs the version
    // member.
    if (id_it == object.end()) {
      if (is_known_notification_method(method)) {
        return decode_notification(object, std::move(method));
      }
      if (is_known_request_method(method)) return Undecodable{};
      return Skipped{};
    }
    // A notification name wins over the id, which is ignored, so such a message never becomes a
    // request and gets no answer.
    if (method.starts_with("notifications/")) {
      if (is_known_notification_method(method)) {
        return decode_notification(object, std::move(method));
      }
      return Skipped{};
    }
    // The method is not looked up here: an unknown one still becomes a Request, so that its sender
    // can be given an error under its id.
    std::optional<RequestId> id = read_id(*id_it);
    if (!id || !has_version(object)) return Undecodable{};
    return Request{std::move(*id), std::move(method), params_of(object)};
  }

  // A reply needs a usable id, so an error with a null id is undecodable. Any result counts, even
  // null, and is looked at before error, which must be an object.
  if (id_it == object.end() || !has_version(object) || !read_id(*id_it)) return Undecodable{};
  if (object.contains("result")) return PeerReply{};
  const auto error_it = object.find("error");
  if (error_it != object.end() && error_it->is_object()) return PeerReply{};
  return Undecodable{};
}

}  // namespace vantrel::mcp
