#include "mcp/outgoing.hpp"

namespace vantrel::mcp {

OrderedJson result_answer(const RequestId& id, OrderedJson result) {
  OrderedJson answer;
  answer["jsonrpc"] = "2.0";
  answer["id"] = id_to_json(id);
  answer["result"] = std::move(result);
  return answer;
}

OrderedJson error_answer(const RequestId& id, const RpcError& error) {
  OrderedJson body;
  body["code"] = error.code;
  body["message"] = error.message;
  OrderedJson answer;
  answer["jsonrpc"] = "2.0";
  answer["id"] = id_to_json(id);
  answer["error"] = std::move(body);
  return answer;
}

std::string to_line(const OrderedJson& message) {
  std::string line = message.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  line.push_back('\n');
  return line;
}

}  // namespace vantrel::mcp
