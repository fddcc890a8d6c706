#pragma once

// The reading loop and the request tasks on one pool of threads that take turns at the input.
// The thread holding the input reads until a request comes, passes the input on to an idle
// thread (starting one when none is idle) and then handles that request itself: reading goes
// on at once, and a request's answer starts on the thread that read it, with no hand-over on
// its way. At most `cap` requests are in progress at once: a flood of requests leaves the input
// unread until one finishes instead of exhausting the machine. Threads are kept for reuse
// (their stacks and allocator arenas stay warm) until the reading has ended.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace vantrel::mcp {

// One request read from the input.
struct RequestJob {
  std::function<void()> run;
  // Answers the request with this failure instead, when no thread can be started for it.
  std::function<void(const std::exception&)> refuse;
};

class RequestThreads {
 public:
  // Reads the input up to the next request; nothing once the reading ends. Called by one
  // thread at a time.
  using ReadNext = std::function<std::optional<RequestJob>()>;

  // Starts the first thread, which waits for run(). Throws std::system_error when it cannot
  // be started.
  explicit RequestThreads(std::size_t cap);
  // Idle threads end; threads still handling a request end after it.
  ~RequestThreads();
  RequestThreads(const RequestThreads&) = delete;
  RequestThreads& operator=(const RequestThreads&) = delete;

  // Hands the input to the pool and waits until the reading has ended. Call once.
  void run(ReadNext read_next);
  // True when every request read has finished before the deadline.
  bool wait_idle_until(std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  static void start_thread(const std::shared_ptr<State>& state);
  static void work_loop(const std::shared_ptr<State>& state);
  std::shared_ptr<State> state_;
};

}  // namespace vantrel::mcp
