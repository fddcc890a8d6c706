#pragma once

// The bounded queue between request threads and the writer. A producer that finds it full
// waits for room; once abandoned, pushes are dropped and the writer stops at once.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace vantrel::mcp {

class AnswerQueue {
 public:
  explicit AnswerQueue(std::size_t capacity) : capacity_(capacity) {}

  // Waits while the queue is full. Returns false when the line was dropped.
  bool push(std::string line);
  // Waits for a line; nothing once the queue is closed and empty, or abandoned.
  std::optional<std::string> pop();
  // No more lines will come; pop() still hands out those already queued.
  void close();
  // Drops what is queued and wakes everyone.
  void abandon();

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> lines_;
  bool closed_ = false;
  bool abandoned_ = false;
};

}  // namespace vantrel::mcp
