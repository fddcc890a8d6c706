/*
 * Passes lines between threads in first-in, first-out order, with one mutex and one condition
 * variable serving both the waits for room and the waits for a line.
 */
#include "mcp/answer_queue.hpp"

namespace vantrel::mcp {

bool AnswerQueue::push(std::string line) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return abandoned_ || lines_.size() < capacity_; });
  if (abandoned_) return false;
  lines_.push_back(std::move(line));
  // Producers and consumers wait on the same condition, so waking just one could pick a thread
  // that still cannot proceed.
  changed_.notify_all();
  return true;
}

std::optional<std::string> AnswerQueue::pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return abandoned_ || closed_ || !lines_.empty(); });
  if (abandoned_ || lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  changed_.notify_all();
  return line;
}

void AnswerQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void AnswerQueue::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  lines_.clear();
  changed_.notify_all();
}

}  // namespace vantrel::mcp
