#pragma once

// Decoding one incoming line into a JSON-RPC 2.0 message, and the rule for lines that do not
// decode: some are skipped, every other one ends the reading.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "mcp/json.hpp"

namespace vantrel::mcp {

// A request id: an integer in the signed 64-bit range or a text, echoed in the type it came in.
using RequestId = std::variant<std::int64_t, std::string>;

OrderedJson id_to_json(const RequestId& id);

struct Request {
  RequestId id;
  std::string method;
  Json params;  // null when the message has none
};

struct Notification {
  std::string method;
  Json params;
};

// A response or error message from the peer.
struct PeerReply {};

// A line that does not decode but is passed over without effect.
struct Skipped {};

// A line that does not decode and ends the reading like the end of input.
struct Undecodable {};

using Incoming = std::variant<Request, Notification, PeerReply, Skipped, Undecodable>;

Incoming decode_line(std::string_view line);

// The request methods of the protocol a client may send, and its notification methods.
bool is_known_request_method(std::string_view method);
bool is_known_notification_method(std::string_view method);

}  // namespace vantrel::mcp
