/*
 * Answers one request by comparing its method name and checking the shape of its params. A known
 * method whose params do not fit gets the same method_not_found error as an unknown one.
 * tools/call goes on to call_tool, which finds the tool in the shared registry and runs its
 * handler; the other methods are answered in place. Standard exceptions thrown on the way become
 * an internal error.
 */
#include "mcp/dispatch.hpp"

#include <exception>

namespace vantrel::mcp {

namespace {

bool is_absent(const Json& value) {
  return value.is_null();
}

// Params of the list methods and of ping: none, or an object whose cursor, if any, is a text.
bool is_plain_params(const Json& params) {
  if (is_absent(params)) return true;
  if (!params.is_object()) return false;
  const auto cursor = params.find("cursor");
  return cursor == params.end() || cursor->is_null() || cursor->is_string();
}

// Both ref and argument must be objects, and argument needs name and value as texts. What ref
// holds is not checked.
bool is_completion_params(const Json& params) {
  if (!params.is_object()) return false;
  const auto ref = params.find("ref");
  const auto argument = params.find("argument");
  if (ref == params.end() || !ref->is_object()) return false;
  if (argument == params.end() || !argument->is_object()) return false;
  const auto name = argument->find("name");
  const auto value = argument->find("value");
  return name != argument->end() && name->is_string() && value != argument->end() &&
         value->is_string();
}

OrderedJson single_empty_list(const char* member) {
  OrderedJson result;
  result[member] = OrderedJson::array();
  return result;
}

RpcError method_not_found(const std::string& method) {
  return RpcError{error_code::method_not_found, method};
}

}  // namespace

Dispatcher::Dispatcher(ServerInfo info, std::shared_ptr<const ToolRegistry> tools)
    : info_(std::move(info)), tools_(std::move(tools)) {}

Answer Dispatcher::handle(const Request& request) const {
  const std::string& method = request.method;
  const Json& params = request.params;
  try {
    // When the params do not fit, control falls through the remaining comparisons to the final
    // method_not_found; the other single-condition branches work the same way.
    if (method == "initialize" && is_initialize_params(params)) {
      // Only the handshake negotiates; a later initialize is answered with our own version.
      return initialize_result(info_, latest_protocol_version);
    }
    if (method == "ping" && is_plain_params(params)) return OrderedJson::object();
    if (method == "tools/list" && is_plain_params(params)) {
      OrderedJson result;
      result["tools"] = tools_->listing();
      return result;
    }
    if (method == "tools/call" && params.is_object()) {
      const auto name = params.find("name");
      const auto arguments = params.find("arguments");
      // Missing and null arguments both count as fitting; call_tool later replaces either with an
      // empty object.
      const bool arguments_fit =
          arguments == params.end() || arguments->is_null() || arguments->is_object();
      if (name != params.end() && name->is_string() && arguments_fit) return call_tool(params);
      return std::unexpected(method_not_found(method));
    }
    // The completion request is checked for shape only; the answer is an empty list of values
    // whatever was asked.
    if (method == "completion/complete" && is_completion_params(params)) {
      OrderedJson completion;
      completion["values"] = OrderedJson::array();
      OrderedJson result;
      result["completion"] = std::move(completion);
      return result;
    }
    if (method == "prompts/list" && is_plain_params(params)) return single_empty_list("prompts");
    if (method == "resources/list" && is_plain_params(params)) {
      return single_empty_list("resources");
    }
    if (method == "resources/templates/list" && is_plain_params(params)) {
      return single_empty_list("resourceTemplates");
    }
    return std::unexpected(method_not_found(method));
  } catch (const std::exception& error) {
    return std::unexpected(
        RpcError{error_code::internal_error, std::string("Internal error: ") + error.what()});
  }
}

Answer Dispatcher::call_tool(const Json& params) const {
  // Relies on handle having checked that name is present and a text; otherwise at or get_ref would
  // throw.
  const std::string& name = params.at("name").get_ref<const std::string&>();
  const auto task = params.find("task");
  // A null task counts as no task, so such a call runs normally.
  const bool wants_task = task != params.end() && !task->is_null();
  const ToolEntry* tool = tools_->find(name);
  // The error depends on whether the tool exists: a known tool gives invalid_params, an unknown
  // one internal_error. This must stay ahead of the plain lookup check, which would answer
  // invalid_params for the unknown tool.
  if (wants_task) {
    if (tool != nullptr) {
      return std::unexpected(
          RpcError{error_code::invalid_params, "Tool does not support task-based invocation"});
    }
    return std::unexpected(RpcError{error_code::internal_error, "Task processing not implemented"});
  }
  if (tool == nullptr)
    return std::unexpected(RpcError{error_code::invalid_params, "tool not found"});

  const auto arguments = params.find("arguments");
  // A named object, so that the reference below can bind to it and stay valid while the handler
  // runs; given arguments are passed on without a copy.
  const Json empty = Json::object();
  const Json& given = arguments == params.end() || arguments->is_null() ? empty : *arguments;
  auto outcome = tool->handler(given);
  // The handler's own error is passed on unchanged as the answer to the request.
  if (!outcome) return std::unexpected(std::move(outcome.error()));
  return Reply{std::in_place_type<ToolResult>, std::move(*outcome)};
}

}  // namespace vantrel::mcp
