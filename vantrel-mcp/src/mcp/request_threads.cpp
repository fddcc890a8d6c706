#include "mcp/request_threads.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace vantrel::mcp {

struct RequestThreads::State {
  explicit State(std::size_t limit) : cap(limit == 0 ? 1 : limit) {}
  const std::size_t cap;
  std::mutex mutex;
  std::condition_variable turn;      // idle threads wait for the input
  std::condition_variable ended_cv;  // run() waits for the end of reading
  std::condition_variable idle_cv;   // wait_idle_until() waits for the last request
  ReadNext read_next;
  bool started = false;  // run() has handed the input over
  bool ended = false;    // no more input will be read
  bool reading = false;  // a thread holds the input
  std::size_t busy = 0;  // requests read and not yet finished
  std::size_t idle = 0;  // threads waiting for the input

  bool may_read() const { return started && !reading && busy < cap; }
};

RequestThreads::RequestThreads(std::size_t cap) : state_(std::make_shared<State>(cap)) {
  start_thread(state_);
}

RequestThreads::~RequestThreads() {
  std::lock_guard lock(state_->mutex);
  state_->ended = true;
  state_->turn.notify_all();
}

void RequestThreads::start_thread(const std::shared_ptr<State>& state) {
  std::thread([state] { work_loop(state); }).detach();
}

void RequestThreads::run(ReadNext read_next) {
  std::unique_lock lock(state_->mutex);
  state_->read_next = std::move(read_next);
  state_->started = true;
  state_->turn.notify_one();
  state_->ended_cv.wait(lock, [&] { return state_->ended; });
}

bool RequestThreads::wait_idle_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  return state_->idle_cv.wait_until(lock, deadline, [&] { return state_->busy == 0; });
}

void RequestThreads::work_loop(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  while (true) {
    ++state->idle;
    state->turn.wait(lock, [&] { return state->ended || state->may_read(); });
    --state->idle;
    if (state->ended) return;

    state->reading = true;
    lock.unlock();
    std::optional<RequestJob> job = state->read_next();
    lock.lock();
    state->reading = false;
    if (!job) {
      state->ended = true;
      state->turn.notify_all();
      state->ended_cv.notify_all();
      return;
    }

    // Pass the input on before handling the request. The idle thread is woken once the lock
    // is released, so that it does not wake only to wait for the lock.
    ++state->busy;
    bool wake = false;
    if (state->may_read()) {
      if (state->idle > 0) {
        wake = true;
      } else {
        try {
          start_thread(state);
        } catch (const std::exception& error) {
          // No thread to read on: this request alone is refused and this thread reads on.
          --state->busy;
          lock.unlock();
          job->refuse(error);
          job.reset();
          lock.lock();
          continue;
        }
      }
    }
    lock.unlock();
    if (wake) state->turn.notify_one();
    job->run();
    // Release what the request holds before it counts as finished, so nothing of it outlives
    // a caller that waited for idle.
    job.reset();
    lock.lock();
    if (--state->busy == 0) state->idle_cv.notify_all();
  }
}

}  // namespace vantrel::mcp
