#include "dispatch/dispatcher.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace vantrel::host::dispatch {
namespace {

constexpr std::string_view plugin_prefix = "plugin:";

std::string lower(std::string_view text) {
  std::string out{text};
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Runs a command and turns anything it throws into a failure text, so nothing throws
// across a worker thread or back into the shell.
Outcome run_guarded(const CommandFn& fn, const Invocation& invocation) {
  try {
    return fn(invocation);
  } catch (const std::exception& e) {
    return std::unexpected(std::string{e.what()});
  } catch (...) {
    return std::unexpected(std::string{"command failed"});
  }
}

std::string not_found(std::string_view key) {
  return "Command " + std::string{key} + " not found";
}

}  // namespace

std::expected<Channel, std::string> Invocation::channel(std::string_view name) const {
  const auto missing = "missing channel argument `" + std::string{name} + "`";
  if (!args.is_object()) return std::unexpected(missing);
  auto it = args.find(name);
  if (it == args.end() || !it->is_string()) return std::unexpected(missing);
  const auto& text = it->get_ref<const std::string&>();
  if (!text.starts_with(channel_prefix)) return std::unexpected(missing);
  std::uint64_t id = 0;
  const char* first = text.data() + channel_prefix.size();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, id);
  if (ec != std::errc{} || end != last || first == last) return std::unexpected(missing);
  if (!channels) return std::unexpected("no channel available for `" + std::string{name} + "`");
  return Channel{id, channels};
}

std::string origin_of(std::string_view url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  auto authority_start = scheme_end + 3;
  auto authority_end = url.find_first_of("/?#", authority_start);
  auto authority = url.substr(authority_start, authority_end == std::string_view::npos
                                                   ? std::string_view::npos
                                                   : authority_end - authority_start);
  // User information never belongs to an origin.
  if (auto at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  if (authority.empty()) return {};
  return lower(url.substr(0, scheme_end)) + "://" + lower(authority);
}

// A fixed set of worker threads taking tasks from one queue, and one thread for each
// task that may wait long. The destructor lets the queued tasks finish, waits for the
// long ones, then joins.
struct Dispatcher::Workers {
  explicit Workers(std::size_t count) {
    for (std::size_t i = 0; i < std::max<std::size_t>(count, 1); ++i) {
      threads.emplace_back([this] { loop(); });
    }
  }
  ~Workers() {
    {
      std::lock_guard lock{mutex};
      stopping = true;
    }
    wake.notify_all();
    for (auto& t : threads) t.join();
    std::unique_lock lock{mutex};
    own_done.wait(lock, [this] { return own.empty(); });
    for (auto& t : own_finished) t.join();
  }
  // Starts `task` on a thread of its own; false when no thread could be made. Threads
  // whose task has ended are joined here, when the next one starts.
  bool spawn(std::function<void()> task) {
    std::list<std::thread> ended;
    {
      std::lock_guard lock{mutex};
      ended.swap(own_finished);
      auto slot = own.emplace(own.end());
      try {
        // The thread moves its own entry to the finished list as its last step; it
        // cannot do so before this assignment is over, as that needs the lock.
        *slot = std::thread([this, slot, task = std::move(task)] {
          task();
          std::lock_guard done_lock{mutex};
          own_finished.splice(own_finished.end(), own, slot);
          own_done.notify_all();
        });
      } catch (const std::system_error&) {
        own.erase(slot);
        return false;
      }
    }
    for (auto& t : ended) t.join();
    return true;
  }
  void post(std::function<void()> task) {
    {
      std::lock_guard lock{mutex};
      queue.push_back(std::move(task));
    }
    wake.notify_one();
  }
  void loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock{mutex};
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (queue.empty()) return;
        task = std::move(queue.front());
        queue.pop_front();
      }
      task();
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  std::vector<std::thread> threads;
  std::list<std::thread> own;           // running tasks of their own
  std::list<std::thread> own_finished;  // ended, not yet joined
  std::condition_variable own_done;
};

Dispatcher::Dispatcher(Options options)
    : options_(std::move(options)), workers_(std::make_unique<Workers>(options_.worker_threads)) {
  if (!options_.gate) throw std::invalid_argument("dispatcher needs a command gate");
  for (auto& origin : options_.local_origins) origin = origin_of(origin);
}

Dispatcher::~Dispatcher() = default;

void Dispatcher::add_plugin(Plugin plugin) {
  auto same = [&](const Plugin& p) { return p.name == plugin.name; };
  if (std::ranges::any_of(plugins_, same)) {
    throw std::invalid_argument("plugin added twice: " + plugin.name);
  }
  plugins_.push_back(std::move(plugin));
}

std::expected<void, std::string> Dispatcher::set_up_plugins(const Json& settings) {
  for (const auto& plugin : plugins_) {
    if (!plugin.set_up) continue;
    Json own = nullptr;
    if (settings.is_object()) {
      if (auto it = settings.find(plugin.name); it != settings.end()) own = *it;
    }
    std::expected<void, std::string> result;
    try {
      result = plugin.set_up(own);
    } catch (const std::exception& e) {
      result = std::unexpected(std::string{e.what()});
    }
    if (!result) {
      return std::unexpected("failed to set up plugin \"" + plugin.name + "\": " + result.error());
    }
  }
  return {};
}

void Dispatcher::run_exit_handlers() {
  if (exited_) return;
  exited_ = true;
  for (const auto& plugin : plugins_) {
    if (plugin.on_exit) plugin.on_exit();
  }
}

void Dispatcher::invoke(std::string_view key, Caller caller, Json args,
                        std::shared_ptr<ChannelSink> channels, std::function<void(Outcome)> done) {
  const bool local = std::ranges::find(options_.local_origins, origin_of(caller.page_url)) !=
                     options_.local_origins.end();

  // Keys without the plug-in prefix address the host's own commands; it defines none.
  // They are not in the permission list, so only the program's own page gets as far as
  // the not-found answer.
  if (!key.starts_with(plugin_prefix) && local) return done(std::unexpected(not_found(key)));

  auto admitted = options_.gate->admit(key, caller.window_label, local);
  if (!admitted) return done(std::unexpected(admitted.error()));

  auto rest = key.substr(plugin_prefix.size());
  auto bar = rest.find('|');
  if (bar == std::string_view::npos) return done(std::unexpected(not_found(key)));
  auto plugin_name = rest.substr(0, bar);
  auto command_name = rest.substr(bar + 1);

  auto plugin =
      std::ranges::find_if(plugins_, [&](const Plugin& p) { return p.name == plugin_name; });
  if (plugin == plugins_.end()) return done(std::unexpected(not_found(key)));
  auto command = plugin->commands.find(std::string{command_name});
  if (command == plugin->commands.end()) return done(std::unexpected(not_found(key)));

  auto invocation = std::make_shared<Invocation>(Invocation{
      .key = std::string{key},
      .plugin = std::string{plugin_name},
      .command = std::string{command_name},
      .args = args.is_null() ? Json::object() : std::move(args),
      .caller = std::move(caller),
      .scope = std::move(*admitted),
      .channels = std::move(channels),
  });
  const Command& entry = command->second;
  if (entry.run_on == RunOn::caller) return done(run_guarded(entry.run, *invocation));
  // The task's copies of the invocation and the completion are released on the thread
  // that runs it, which may well be after the caller's thread has finished with its own.
  auto task = [fn = entry.run, invocation, done] { done(run_guarded(fn, *invocation)); };
  if (entry.run_on == RunOn::worker) return workers_->post(std::move(task));
  if (!workers_->spawn(std::move(task)))
    done(std::unexpected(std::string{"unable to create thread"}));
}

Outcome Dispatcher::invoke_and_wait(std::string_view key, Caller caller, Json args,
                                    std::shared_ptr<ChannelSink> channels) {
  std::promise<Outcome> settled;
  auto outcome = settled.get_future();
  invoke(key, std::move(caller), std::move(args), std::move(channels),
         [&settled](Outcome result) { settled.set_value(std::move(result)); });
  return outcome.get();
}

}  // namespace vantrel::host::dispatch
