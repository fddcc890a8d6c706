#include "mcp/request_threads.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vantrel::mcp {

struct RequestThreads::State {
  std::mutex mutex;
  std::condition_variable work_ready;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  std::size_t unfinished = 0;  // handed over and not yet finished
  std::size_t workers = 0;
  std::size_t idle = 0;
};

RequestThreads::RequestThreads(std::size_t cap) : cap_(cap), state_(std::make_shared<State>()) {}

void RequestThreads::spawn(std::function<void()> work) {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->unfinished < cap_; });
  ++state_->unfinished;
  state_->jobs.push_back(std::move(work));
  if (state_->idle >= state_->jobs.size()) {
    state_->work_ready.notify_one();
    return;
  }
  try {
    std::thread([state = state_] { work_loop(state); }).detach();
    ++state_->workers;
  } catch (...) {
    state_->jobs.pop_back();
    --state_->unfinished;
    throw;
  }
}

bool RequestThreads::wait_idle_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_until(lock, deadline, [&] { return state_->unfinished == 0; });
}

void RequestThreads::work_loop(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  while (true) {
    ++state->idle;
    state->work_ready.wait(lock, [&] { return !state->jobs.empty(); });
    --state->idle;
    std::function<void()> job = std::move(state->jobs.front());
    state->jobs.pop_front();
    lock.unlock();
    job();
    // Release what the job holds before it counts as finished, so nothing of it outlives a
    // caller that waited for idle.
    job = nullptr;
    lock.lock();
    --state->unfinished;
    state->changed.notify_all();
  }
}

}  // namespace vantrel::mcp
