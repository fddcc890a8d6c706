#pragma once

// Where the request threads hand their answer lines. A thread whose answer finds nobody
// writing writes it itself, and then every line that others queued meanwhile, so an answer
// needs no hand-over to another thread on its way out. Lines wait in one bounded queue; a
// thread that finds it full waits for room. Once abandoned, lines are dropped.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "mcp/fd_io.hpp"

namespace vantrel::mcp {

class AnswerOutput {
 public:
  AnswerOutput(std::shared_ptr<FdWriter> output, std::size_t capacity)
      : output_(std::move(output)), capacity_(capacity) {}

  // Writes the line, or queues it while another thread writes. Returns false when the line
  // was dropped. Returns once the line and the lines this thread took over are written.
  bool deliver(std::string line);
  // Drops what is queued and every later line, and wakes the threads waiting for room. A
  // write already under way goes on.
  void abandon();

 private:
  const std::shared_ptr<FdWriter> output_;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<std::string> lines_;
  bool writing_ = false;
  bool abandoned_ = false;
};

}  // namespace vantrel::mcp
