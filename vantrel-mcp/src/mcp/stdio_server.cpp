#include "mcp/stdio_server.hpp"

#include <csignal>
#include <exception>
#include <variant>

#include "mcp/handshake.hpp"
#include "mcp/outgoing.hpp"
#include "mcp/request_threads.hpp"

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

}  // namespace

StdioServer::StdioServer(int in_fd, int out_fd, ServeOptions options)
    : options_(options),
      input_(in_fd),
      output_(std::make_shared<FdWriter>(out_fd)),
      queue_(std::make_shared<AnswerQueue>(options.answer_queue_capacity)),
      writer_done_(std::make_shared<std::promise<void>>()),
      writer_finished_(writer_done_->get_future()) {
  // A peer that closes its end must not kill the process: writes then fail with EPIPE and
  // the message is dropped.
  std::signal(SIGPIPE, SIG_IGN);
  writer_ = std::thread([queue = queue_, output = output_, done = writer_done_] {
    while (std::optional<std::string> line = queue->pop()) (void)output->write(*line);
    done->set_value();
  });
}

StdioServer::~StdioServer() {
  if (writer_.joinable()) {
    queue_->close();
    writer_.join();
  }
}

std::expected<ServeEnd, std::string> StdioServer::serve(
    std::shared_ptr<const Dispatcher> dispatcher) {
  if (auto handshake = run_handshake(*dispatcher, input_, *output_); !handshake) {
    return std::unexpected(std::move(handshake.error()));
  }
  RequestThreads threads(options_.max_request_threads);
  while (std::optional<std::string> line = input_.next()) {
    Incoming message = decode_line(*line);
    if (std::holds_alternative<Undecodable>(message)) break;
    // Notifications change nothing (no handler observes cancellation), and the server sends no
    // requests, so replies from the peer match nothing.
    auto* request = std::get_if<Request>(&message);
    if (request == nullptr) continue;
    try {
      threads.spawn([dispatcher, queue = queue_, call = std::move(*request)]() noexcept {
        (void)queue->push(answer_line(*dispatcher, call));
      });
    } catch (const std::exception& error) {
      // No thread for this request: it alone gets an error answer.
      (void)queue_->push(
          to_line(error_answer(request->id, {error_code::internal_error,
                                             std::string("Internal error: ") + error.what()})));
    }
  }

  const auto deadline = std::chrono::steady_clock::now() + options_.drain_limit;
  const bool idle = threads.wait_idle_until(deadline);
  if (idle) {
    queue_->close();
    if (writer_finished_.wait_until(deadline) == std::future_status::ready) {
      writer_.join();
      return ServeEnd::drained;
    }
  }
  // Out of time: answers not yet written are dropped. A writer stuck on a full pipe and
  // requests still running keep their shared state alive until the process ends.
  queue_->abandon();
  writer_.detach();
  return ServeEnd::drain_timed_out;
}

}  // namespace vantrel::mcp
