/*
 * Reads lines until an initialize request has been answered, and leaves the input and the writer
 * ready for whatever reads on. Each line is decoded, then passed over, answered as a ping,
 * accepted as initialize or turned into a failure text. A failed write ends the handshake too.
 */
#include "mcp/handshake.hpp"

#include <variant>

#include "mcp/outgoing.hpp"

namespace vantrel::mcp {

namespace {

// A text id is shown in quotes and a number bare, so "7" and 7 stay distinct in the failure text.
std::string describe_id(const RequestId& id) {
  return std::visit(
      [](const auto& value) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
          return '"' + value + '"';
        } else {
          return std::to_string(value);
        }
      },
      id);
}

std::string describe(const Incoming& message) {
  if (const auto* request = std::get_if<Request>(&message)) {
    return "request { id: " + describe_id(request->id) + ", method: \"" + request->method + "\" }";
  }
  if (const auto* notification = std::get_if<Notification>(&message)) {
    return "notification { method: \"" + notification->method + "\" }";
  }
  return "response or error message";
}

std::unexpected<std::string> send_failure(const std::string& reason, const char* step) {
  return std::unexpected("Send message error " + reason + ", when " + step);
}

// Params must be absent, null or an object. A ping with an array falls through to the initialize
// test and fails the handshake.
bool is_ping(const Request& request) {
  return request.method == "ping" && (request.params.is_null() || request.params.is_object());
}

}  // namespace

std::expected<void, std::string> run_handshake(const Dispatcher& dispatcher, FdLines& input,
                                               FdWriter& output) {
  while (true) {
    std::optional<std::string> line = input.next();
    if (!line) break;
    Incoming message = decode_line(*line);
    if (std::holds_alternative<Skipped>(message)) continue;
    // Leaves the loop just as the end of input does, so both give the "connection closed" text.
    if (std::holds_alternative<Undecodable>(message)) break;

    const auto* request = std::get_if<Request>(&message);
    if (request != nullptr && is_ping(*request)) {
      auto written = output.write(to_line(result_answer(request->id, OrderedJson::object())));
      if (!written) return send_failure(written.error(), "sending pre-init ping response");
      continue;
    }
    // The null test comes first because notifications and peer replies leave request null. Once
    // is_initialize_params() has passed, protocolVersion is known to be a string, so at() and
    // get() below cannot throw.
    if (request == nullptr || request->method != "initialize" ||
        !is_initialize_params(request->params)) {
      return std::unexpected("expect initialized request, but received: " + describe(message));
    }
    const std::string version =
        negotiate_protocol_version(request->params.at("protocolVersion").get<std::string>());
    auto written = output.write(
        to_line(result_answer(request->id, initialize_result(dispatcher.info(), version))));
    if (!written) return send_failure(written.error(), "sending initialize response");
    return {};
  }
  return std::unexpected(std::string("connection closed: initialize request"));
}

}  // namespace vantrel::mcp
