#include "mcp/answer_output.hpp"

namespace vantrel::mcp {

bool AnswerOutput::deliver(std::string line) {
  std::unique_lock lock(mutex_);
  // The queue holds lines only while somebody writes, so a thread that finds nobody writing
  // never waits.
  room_.wait(lock, [&] { return abandoned_ || !writing_ || lines_.size() < capacity_; });
  if (abandoned_) return false;
  if (writing_) {
    lines_.push_back(std::move(line));
    return true;
  }
  writing_ = true;
  while (true) {
    lock.unlock();
    // A failed write drops its line only; the peer may still read the next.
    (void)output_->write(line);
    lock.lock();
    if (abandoned_ || lines_.empty()) break;
    line = std::move(lines_.front());
    lines_.pop_front();
    room_.notify_all();
  }
  writing_ = false;
  room_.notify_all();
  return true;
}

void AnswerOutput::abandon() {
  std::lock_guard lock(mutex_);
  abandoned_ = true;
  lines_.clear();
  room_.notify_all();
}

}  // namespace vantrel::mcp
