#include "mcp/request_threads.hpp"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <system_error>
#include <thread>

namespace vantrel::mcp {

namespace {

int checked(int result, const char* what) {
  if (result < 0) throw std::system_error(errno, std::generic_category(), what);
  return result;
}

}  // namespace

struct RequestThreads::State {
  explicit State(std::size_t limit)
      : cap(limit == 0 ? 1 : limit),
        epoll(checked(::epoll_create1(EPOLL_CLOEXEC), "epoll_create1")),
        bell(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (bell < 0) {
      ::close(epoll);
      checked(bell, "eventfd");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = bell;
    if (::epoll_ctl(epoll, EPOLL_CTL_ADD, bell, &event) != 0) {
      const int error = errno;
      ::close(bell);
      ::close(epoll);
      throw std::system_error(error, std::generic_category(), "epoll_ctl");
    }
  }
  ~State() {
    ::close(bell);
    ::close(epoll);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  const std::size_t cap;
  const int epoll;  // what the standby sleeps on: the bell, and the input while let go
  const int bell;   // wakes the standby: bytes already read wait, or the end has come
  PoolInput input;
  bool pollable = false;  // the input can be watched (a pipe, a socket, a terminal)

  std::mutex mutex;
  std::condition_variable turn;      // idle threads wait to become the standby
  std::condition_variable ended_cv;  // run() waits for the end of reading
  std::condition_variable idle_cv;   // wait_idle_until() waits for the last request
  bool started = false;              // run() has handed the input over
  bool ended = false;                // no more input will be read
  bool reading = false;              // a thread holds the input
  std::size_t busy = 0;              // requests read and not yet finished
  std::size_t idle = 0;              // threads waiting in `turn`
  std::size_t called = 0;            // idle threads called to become the standby
  std::size_t standbys = 0;          // the standby, and any called or started as one

  bool may_read() const { return started && !ended && !reading && busy < cap; }

  void ring() const {
    const std::uint64_t one = 1;
    (void)!::write(bell, &one, sizeof one);
  }
  void watch_input(bool on) const {
    epoll_event event{};
    event.events = on ? EPOLLIN | EPOLLONESHOT : EPOLLONESHOT;
    event.data.fd = input.fd;
    (void)::epoll_ctl(epoll, EPOLL_CTL_MOD, input.fd, &event);
  }
  // The input is let go with more to read: the standby must take it now or when bytes come.
  void let_go() const {
    if (!pollable || input.ready()) {
      ring();
    } else {
      watch_input(true);
    }
  }
  // The input is taken: bytes that come are for the thread holding it.
  void take() {
    reading = true;
    if (pollable) watch_input(false);
  }
  void end() {
    ended = true;
    ring();  // left rung: every standby that looks finds the end
    turn.notify_all();
    ended_cv.notify_all();
  }
};

RequestThreads::RequestThreads(std::size_t cap) : state_(std::make_shared<State>(cap)) {
  state_->standbys = 1;
  start_thread(state_, true);
}

RequestThreads::~RequestThreads() {
  std::lock_guard lock(state_->mutex);
  if (!state_->ended) state_->end();
}

void RequestThreads::start_thread(const std::shared_ptr<State>& state, bool standby) {
  std::thread([state, standby] { work_loop(state, standby); }).detach();
}

void RequestThreads::run(PoolInput input) {
  std::unique_lock lock(state_->mutex);
  state_->input = std::move(input);
  epoll_event event{};
  event.events = EPOLLONESHOT;
  event.data.fd = state_->input.fd;
  // Regular files cannot be watched; they are always readable anyway.
  state_->pollable = ::epoll_ctl(state_->epoll, EPOLL_CTL_ADD, state_->input.fd, &event) == 0;
  state_->started = true;
  state_->let_go();
  state_->ended_cv.wait(lock, [&] { return state_->ended; });
}

bool RequestThreads::wait_idle_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(state_->mutex);
  return state_->idle_cv.wait_until(lock, deadline, [&] { return state_->busy == 0; });
}

// Sleeps until the input has more to read or the bell rings. False at the end.
bool RequestThreads::wait_as_standby(const std::shared_ptr<State>& state,
                                     std::unique_lock<std::mutex>& lock) {
  while (true) {
    if (state->ended) return false;
    lock.unlock();
    epoll_event event{};
    while (::epoll_wait(state->epoll, &event, 1, -1) < 0 && errno == EINTR) {
    }
    lock.lock();
    if (state->ended) return false;
    std::uint64_t rung = 0;
    (void)!::read(state->bell, &rung, sizeof rung);
    if (state->may_read()) return true;
    // The thread that answered last took the input back first, or the pool is full.
  }
}

// Holds the input: reads a request, lets the input go while handling it, and takes it back
// afterwards when nobody else has. Returns when another thread holds the input, the pool is
// full, or the reading has ended.
void RequestThreads::serve_input(const std::shared_ptr<State>& state,
                                 std::unique_lock<std::mutex>& lock) {
  while (true) {
    state->take();
    lock.unlock();
    std::optional<RequestJob> job = state->input.read_next();
    lock.lock();
    state->reading = false;
    if (!job) {
      state->end();
      return;
    }

    ++state->busy;
    bool call_standby = false;
    if (state->may_read()) {
      if (state->standbys == 0) {
        if (state->idle > state->called) {
          ++state->called;
          call_standby = true;
        } else {
          try {
            start_thread(state, true);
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
        ++state->standbys;
      }
      state->let_go();
    }
    lock.unlock();
    if (call_standby) state->turn.notify_one();
    job->run();
    // Release what the request holds before it counts as finished, so nothing of it outlives
    // a caller that waited for idle.
    job.reset();
    lock.lock();
    if (--state->busy == 0) state->idle_cv.notify_all();
    if (!state->may_read()) return;
  }
}

void RequestThreads::work_loop(const std::shared_ptr<State>& state, bool standby) {
  std::unique_lock lock(state->mutex);
  while (true) {
    if (!standby) {
      ++state->idle;
      state->turn.wait(lock, [&] { return state->ended || state->called > 0; });
      --state->idle;
      if (state->ended) return;
      --state->called;  // counted among the standbys by the caller
    }
    const bool take = wait_as_standby(state, lock);
    --state->standbys;
    if (!take) return;
    serve_input(state, lock);
    if (state->ended) return;
    // Somebody else holds the input: wait as the standby if there is none, else idle.
    standby = state->standbys == 0;
    if (standby) ++state->standbys;
  }
}

}  // namespace vantrel::mcp
