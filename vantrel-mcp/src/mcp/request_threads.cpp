#include "mcp/request_threads.hpp"

#include <thread>

namespace vantrel::mcp {

RequestThreads::RequestThreads(std::size_t cap) : cap_(cap), state_(std::make_shared<State>()) {}

void RequestThreads::spawn(std::function<void()> work) {
  {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->running < cap_; });
    ++state_->running;
  }
  auto finish = [state = state_] {
    std::lock_guard lock(state->mutex);
    --state->running;
    state->changed.notify_all();
  };
  try {
    std::thread([work = std::move(work), finish]() mutable {
      work();
      // Release what the work holds before the count says it is done, so nothing of it
      // outlives a caller that waited for idle.
      work = nullptr;
      finish();
    }).detach();
  } catch (...) {
    finish();
    throw;
  }
}

bool RequestThreads::wait_idle_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_until(lock, deadline, [&] { return state_->running == 0; });
}

}  // namespace vantrel::mcp
