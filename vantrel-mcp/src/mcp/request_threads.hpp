#pragma once

// One thread per request, at most `cap` at a time: a flood of requests makes the reader wait
// for a free slot instead of exhausting the machine. Threads are detached; the tracker counts
// them so the end of serving can wait for them with a deadline.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::mcp {

class RequestThreads {
 public:
  explicit RequestThreads(std::size_t cap);

  // Waits for a free slot, then runs `work` on a new thread. Throws std::system_error when no
  // thread can be started.
  void spawn(std::function<void()> work);
  // True when every started thread has finished before the deadline.
  bool wait_idle_until(std::chrono::steady_clock::time_point deadline);

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t running = 0;
  };
  std::size_t cap_;
  std::shared_ptr<State> state_;
};

}  // namespace vantrel::mcp
