#pragma once

// Runs each request as its own task on a pool of worker threads that grows on demand up to
// `cap`. At most `cap` requests are in progress or waiting at once: a flood of requests makes
// the reader wait for a free slot instead of exhausting the machine. Workers are kept for
// reuse (their stacks and allocator arenas stay warm) and live until the process ends.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace vantrel::mcp {

class RequestThreads {
 public:
  explicit RequestThreads(std::size_t cap);

  // Waits for a free slot, then hands `work` to an idle worker, starting a new one when none
  // is idle. Throws std::system_error when a needed thread cannot be started.
  void spawn(std::function<void()> work);
  // True when every task handed over has finished before the deadline.
  bool wait_idle_until(std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  static void work_loop(const std::shared_ptr<State>& state);
  std::size_t cap_;
  std::shared_ptr<State> state_;
};

}  // namespace vantrel::mcp
