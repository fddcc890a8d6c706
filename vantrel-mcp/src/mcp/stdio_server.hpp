#pragma once

// Serving over a pair of file descriptors (standard input and output): the handshake, then a
// pool of threads that take turns reading the input and each handle the request they read,
// answers written one at a time through one bounded queue, and at the end of input a drain of
// bounded length.

#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "mcp/answer_output.hpp"
#include "mcp/dispatch.hpp"
#include "mcp/fd_io.hpp"
#include "mcp/request_threads.hpp"

namespace vantrel::mcp {

struct ServeOptions {
  std::size_t answer_queue_capacity = 64;
  std::size_t max_request_threads = 64;
  std::chrono::milliseconds drain_limit{5000};
};

enum class ServeEnd {
  drained,         // every request in flight at the end of input was answered
  drain_timed_out  // some request was still running; its thread still holds shared state
};

class StdioServer {
 public:
  // Starts the first request thread; throws std::system_error when it cannot be started.
  StdioServer(int in_fd, int out_fd, ServeOptions options = {});
  StdioServer(const StdioServer&) = delete;
  StdioServer& operator=(const StdioServer&) = delete;

  // Runs the handshake and serves until the input ends or a line ends the reading. The error
  // is the handshake's failure text. Call once.
  std::expected<ServeEnd, std::string> serve(std::shared_ptr<const Dispatcher> dispatcher);

 private:
  ServeOptions options_;
  FdLines input_;
  std::shared_ptr<FdWriter> output_;
  std::shared_ptr<AnswerOutput> answers_;
  RequestThreads threads_;
};

}  // namespace vantrel::mcp
