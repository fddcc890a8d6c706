#pragma once

// The reading loop and the request tasks on one pool of threads that take turns at the input.
// The thread holding the input reads until a request comes, lets go of the input and handles
// that request itself, so an answer starts on the thread that read its request, with no
// hand-over on its way. Reading goes on at once all the same: one standby thread sleeps until
// the input has more to read while the input is let go, and then takes it. A thread that has
// answered takes the input back when nobody else has, so one after another the requests of a
// client that waits for each answer are read and handled by one thread, without waking any
// other. At most `cap` requests are in progress at once: a flood of requests leaves the input
// unread until one finishes instead of exhausting the machine. Threads are kept for reuse until
// the reading has ended.

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vantrel::mcp {

// One request read from the input.
struct RequestJob {
  std::function<void()> run;
  // Answers the request with this failure instead, when no thread can be started for it.
  std::function<void(const std::exception&)> refuse;
};

// The input as the pool reads it.
struct PoolInput {
  // Reads up to the next request; nothing once the reading ends. One thread at a time.
  std::function<std::optional<RequestJob>()> read_next;
  // Whether read_next() would answer without waiting for more bytes.
  std::function<bool()> ready;
  // The file descriptor read_next() reads, to learn when it has more bytes.
  int fd;
};

class RequestThreads {
 public:
  // Starts the standby thread, which waits for run(). Throws std::system_error when it or
  // what it waits with cannot be set up.
  explicit RequestThreads(std::size_t cap);
  // Idle threads end; threads still handling a request end after it.
  ~RequestThreads();
  RequestThreads(const RequestThreads&) = delete;
  RequestThreads& operator=(const RequestThreads&) = delete;

  // Hands the input to the pool and waits until the reading has ended. Call once.
  void run(PoolInput input);
  // True when every request read has finished before the deadline.
  bool wait_idle_until(std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  static void start_thread(const std::shared_ptr<State>& state, bool standby);
  static void work_loop(const std::shared_ptr<State>& state, bool standby);
  static bool wait_as_standby(const std::shared_ptr<State>& state,
                              std::unique_lock<std::mutex>& lock);
  static void serve_input(const std::shared_ptr<State>& state, std::unique_lock<std::mutex>& lock);
  std::shared_ptr<State> state_;
};

}  // namespace vantrel::mcp
