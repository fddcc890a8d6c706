// Test-only preload library for the window tests: ends the program, with a line on
// standard error, when a WebKit or JavaScriptCore object is released on any thread but
// the main one. Those objects belong to the main thread; a release elsewhere races with
// the main thread's use of them and now and then corrupts the engine's state, too rarely
// for a test to see it as a crash.
//
// It also makes the order of events that exposes such a release common instead of rare:
// a thread other than the main one that hands a function to the main loop (an idle
// source without data) is held back until the main loop has run that function, or for
// a tenth of a second at most. Whatever that thread still holds is then released after
// the main thread finished its part.
//
// It removes itself from the environment at load, so the web view's helper processes
// run without it.

#include <dlfcn.h>
#include <glib-object.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

bool on_main_thread() {
  return ::gettid() == ::getpid();
}

[[noreturn]] void released_off_main(const char* what) {
  std::fprintf(stderr, "thread guard: %s released off the main thread\n", what);
  std::fflush(stderr);
  std::abort();
}

template <typename Fn>
Fn next_definition(const char* name) {
  return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void leave_the_environment() {
  ::unsetenv("LD_PRELOAD");
}

// One function handed to the main loop, and whether the main loop has run it.
struct Handed {
  GSourceFunc function;
  std::mutex mutex;
  std::condition_variable ran_once;
  bool ran = false;
};

gboolean run_handed(gpointer data) {
  auto& handed = **static_cast<std::shared_ptr<Handed>*>(data);
  gboolean again = handed.function(nullptr);
  {
    std::lock_guard lock(handed.mutex);
    handed.ran = true;
  }
  handed.ran_once.notify_all();
  return again;
}

void forget_handed(gpointer data) {
  delete static_cast<std::shared_ptr<Handed>*>(data);
}

}  // namespace

extern "C" {

void webkit_script_message_reply_unref(void* reply) {
  static auto next = next_definition<void (*)(void*)>("webkit_script_message_reply_unref");
  if (!on_main_thread()) released_off_main("WebKitScriptMessageReply");
  next(reply);
}

void g_object_unref(gpointer object) {
  static auto next = next_definition<void (*)(gpointer)>("g_object_unref");
  if (object != nullptr && !on_main_thread()) {
    const char* type = G_OBJECT_TYPE_NAME(object);
    if (std::strncmp(type, "JSC", 3) == 0 || std::strncmp(type, "WebKit", 6) == 0)
      released_off_main(type);
  }
  next(object);
}

guint g_idle_add_full(gint priority, GSourceFunc function, gpointer data, GDestroyNotify notify) {
  using Fn = guint (*)(gint, GSourceFunc, gpointer, GDestroyNotify);
  static auto next = next_definition<Fn>("g_idle_add_full");
  if (on_main_thread() || data != nullptr || notify != nullptr)
    return next(priority, function, data, notify);
  auto handed = std::make_shared<Handed>();
  handed->function = function;
  guint id = next(priority, run_handed, new std::shared_ptr<Handed>(handed), forget_handed);
  std::unique_lock lock(handed->mutex);
  handed->ran_once.wait_for(lock, std::chrono::milliseconds(100), [&] { return handed->ran; });
  return id;
}

}  // extern "C"
