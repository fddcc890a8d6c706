#pragma once

// The host's command dispatcher: the platform-neutral heart of the command bridge.
//
// Host services ("plug-ins") are added in order, each with a name, a table of commands,
// an optional set-up step and an optional exit handler. A page calls a command by its
// key "plugin:NAME|COMMAND"; the window shell (or the test host) hands the call to
// `Dispatcher::invoke` together with who is calling (window label and page address),
// the JSON arguments and, when the page passed channels, a sink for ordered
// host-to-page messages. The dispatcher asks the command gate (the window permission
// list) first; a refused call runs nothing. Every call settles exactly once, with a
// JSON value or one plain error text.
//
// Threads: `invoke` may be called from any thread. The gate check, and commands marked
// `RunOn::caller`, run on the calling thread (the shell calls from its UI thread, so
// those commands run there). Commands marked `RunOn::worker` run on the dispatcher's
// own worker threads; commands marked `RunOn::own_thread` (those that wait on the
// network) each get a thread of their own, so however many of them hang, the workers
// stay free for the database and the other quick commands. A completion is called on
// the thread the command ran on: a shell posts the reply back to its UI thread itself.
// All these threads are owned by the dispatcher and joined by its destructor after the
// calls in flight have settled.
//
// Ownership: a call's invocation (arguments, caller, channel sink) and a copy of its
// completion travel with the task and are released on the thread that ran the command,
// after the completion returned; the caller's thread releases its own copy when `invoke`
// returns. Either may be the last to go. So a completion and a channel sink must not own
// anything that only one thread may release (toolkit and web-view objects belong to the
// UI thread): they carry plain values, such as the number under which the UI thread
// keeps the page's reply, and post the rest to that thread.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::host::dispatch {

// Ordered: members keep the order they were inserted or parsed in (row columns).
using Json = nlohmann::ordered_json;

// A command's outcome: a JSON value, or the one text with which the page's call fails.
using Outcome = std::expected<Json, std::string>;

// Who is calling.
struct Caller {
  std::string window_label;  // the calling window's label, e.g. "main"
  std::string page_url;      // the address of the caller's committed main-frame page
};

// Delivers host-to-page messages for the page's channels. A shell implements it for
// one page; messages sent on one channel must reach the page in the order of `send`.
class ChannelSink {
 public:
  virtual ~ChannelSink() = default;
  virtual void send(std::uint64_t channel_id, const Json& message) = 0;
};

// The wire form of a page channel inside the arguments: the text
// "__CHANNEL__:" followed by the channel's decimal id.
inline constexpr std::string_view channel_prefix = "__CHANNEL__:";

// One page channel named in a call's arguments.
class Channel {
 public:
  Channel(std::uint64_t id, std::shared_ptr<ChannelSink> sink) : id_(id), sink_(std::move(sink)) {}
  std::uint64_t id() const noexcept { return id_; }
  void send(const Json& message) const { sink_->send(id_, message); }

 private:
  std::uint64_t id_;
  std::shared_ptr<ChannelSink> sink_;
};

// What a command receives. It owns copies of everything, so it stays valid on any
// thread for as long as the command runs.
struct Invocation {
  std::string key;      // "plugin:sql|execute"
  std::string plugin;   // "sql"
  std::string command;  // "execute"
  Json args;            // the arguments object (an empty object when none were sent)
  Caller caller;
  // The family's scope from the permission list: {"allow": [...], "deny": [...]} or null.
  Json scope;
  std::shared_ptr<ChannelSink> channels;  // may be null

  // The channel passed under `name`, or the failure text when it is missing or not a
  // channel (or when the caller gave no channel sink).
  std::expected<Channel, std::string> channel(std::string_view name) const;
};

enum class RunOn : std::uint8_t {
  worker,      // on a dispatcher worker thread (database, files: short waits)
  caller,      // on the thread that called invoke (the shell's UI thread)
  own_thread,  // on a thread of its own (network: may wait as long as a peer stalls)
};

using CommandFn = std::function<Outcome(const Invocation&)>;

struct Command {
  CommandFn run;
  RunOn run_on = RunOn::worker;
};

struct Plugin {
  std::string name;                         // "sql"
  std::map<std::string, Command> commands;  // by command name: "execute"
  // Called once by set_up_plugins with the plug-in's settings (null when it has none).
  // A failure ends the set-up.
  std::function<std::expected<void, std::string>(const Json& settings)> set_up;
  // Called once by run_exit_handlers, in plug-in order.
  std::function<void()> on_exit;
};

// Decides whether a call may run: the window permission list implements it.
class CommandGate {
 public:
  virtual ~CommandGate() = default;
  // For a granted call, the family's scope (null when none); otherwise the refusal text.
  // `local` tells whether the caller's page is the program's own content.
  virtual std::expected<Json, std::string> admit(std::string_view key,
                                                 std::string_view window_label,
                                                 bool local) const = 0;
};

struct Options {
  std::shared_ptr<const CommandGate> gate;
  // Origins whose pages are the program's own content, e.g. "vantrel://localhost".
  std::vector<std::string> local_origins;
  std::size_t worker_threads = 8;
};

// "scheme://host[:port]" of an address, lower-cased scheme and host; empty when the
// address has no "scheme://host" part.
std::string origin_of(std::string_view url);

class Dispatcher {
 public:
  explicit Dispatcher(Options options);
  ~Dispatcher();  // joins the workers after the calls in flight have settled
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Adds a plug-in after those added before. A second plug-in with the same name is a
  // programming error and throws std::invalid_argument. Add every plug-in before the
  // first call: the plug-in list is not guarded against calls running meanwhile.
  void add_plugin(Plugin plugin);

  // Sets the plug-ins up in the order they were added, each with the member of
  // `settings` under its name (null when absent). Stops at the first failure and
  // returns `failed to set up plugin "NAME": TEXT`.
  std::expected<void, std::string> set_up_plugins(const Json& settings);

  // Runs the exit handlers in plug-in order, on the calling thread. Runs them once.
  void run_exit_handlers();

  // Handles one call. `done` is called exactly once: on the calling thread for a
  // refusal, an unknown command or a RunOn::caller command, otherwise on the thread
  // that ran the command.
  // `args` must be a JSON object or null.
  void invoke(std::string_view key, Caller caller, Json args, std::shared_ptr<ChannelSink> channels,
              std::function<void(Outcome)> done);

  // Synchronous form of invoke, for tests and tools: waits for the outcome. Never call
  // it from inside a command: with every worker busy it would wait forever.
  Outcome invoke_and_wait(std::string_view key, Caller caller, Json args,
                          std::shared_ptr<ChannelSink> channels = nullptr);

 private:
  struct Workers;
  Options options_;
  std::vector<Plugin> plugins_;
  bool exited_ = false;
  std::unique_ptr<Workers> workers_;
};

}  // namespace vantrel::host::dispatch
