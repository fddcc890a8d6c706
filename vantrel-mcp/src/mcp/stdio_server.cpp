#include "mcp/stdio_server.hpp"

#include <csignal>
#include <exception>
#include <variant>

#include "mcp/handshake.hpp"
#include "mcp/outgoing.hpp"

namespace vantrel::mcp {

namespace {

std::string answer_line(const Dispatcher& dispatcher, const Request& request) noexcept {
  try {
    Answer answer = dispatcher.handle(request);
    if (!answer) return to_line(error_answer(request.id, answer.error()));
    if (auto* tool = std::get_if<ToolResult>(&*answer)) {
      return tool_result_line(request.id, tool->text, tool->is_error, tool->text_escaped);
    }
    return to_line(result_answer(request.id, std::move(std::get<OrderedJson>(*answer))));
  } catch (const std::exception& error) {
    return to_line(error_answer(
        request.id, {error_code::internal_error, std::string("Internal error: ") + error.what()}));
  } catch (...) {
    return to_line(error_answer(request.id, {error_code::internal_error, "Internal error"}));
  }
}

// A request as work for the pool: its answer, or the failure to start a thread for it.
RequestJob request_job(const std::shared_ptr<const Dispatcher>& dispatcher,
                       const std::shared_ptr<AnswerOutput>& answers, Request request) {
  auto call = std::make_shared<const Request>(std::move(request));
  auto run = [dispatcher, answers, call]() noexcept {
    (void)answers->deliver(answer_line(*dispatcher, *call));
  };
  auto refuse = [answers, call](const std::exception& error) {
    (void)answers->deliver(to_line(error_answer(
        call->id, {error_code::internal_error, std::string("Internal error: ") + error.what()})));
  };
  return RequestJob{std::move(run), std::move(refuse)};
}

}  // namespace

StdioServer::StdioServer(int in_fd, int out_fd, ServeOptions options)
    : options_(options),
      input_(in_fd),
      output_(std::make_shared<FdWriter>(out_fd)),
      answers_(std::make_shared<AnswerOutput>(output_, options.answer_queue_capacity)),
      threads_(options.max_request_threads) {
  // A peer that closes its end must not kill the process: writes then fail with EPIPE and
  // the message is dropped.
  std::signal(SIGPIPE, SIG_IGN);
}

std::expected<ServeEnd, std::string> StdioServer::serve(
    std::shared_ptr<const Dispatcher> dispatcher) {
  if (auto handshake = run_handshake(*dispatcher, input_, *output_); !handshake) {
    return std::unexpected(std::move(handshake.error()));
  }
  // Called by one pool thread at a time, until it answers nothing: this frame outlives every
  // call, since run() returns only then.
  auto read_next = [this, &dispatcher]() -> std::optional<RequestJob> {
    while (std::optional<std::string> line = input_.next()) {
      Incoming message = decode_line(*line);
      if (std::holds_alternative<Undecodable>(message)) break;
      // Notifications change nothing (no handler observes cancellation), and the server sends
      // no requests, so replies from the peer match nothing.
      auto* request = std::get_if<Request>(&message);
      if (request == nullptr) continue;
      return request_job(dispatcher, answers_, std::move(*request));
    }
    return std::nullopt;
  };
  threads_.run({read_next, [this] { return input_.ready(); }, input_.fd()});

  // Every request counts as finished only once its answer is written (or dropped).
  if (threads_.wait_idle_until(std::chrono::steady_clock::now() + options_.drain_limit)) {
    return ServeEnd::drained;
  }
  // Out of time: answers not yet written are dropped. A write stuck on a full pipe and
  // requests still running keep their shared state alive until the process ends.
  answers_->abandon();
  return ServeEnd::drain_timed_out;
}

}  // namespace vantrel::mcp
