// The "app" family: the program's identity and listeners for application events.

#include <algorithm>
#include <mutex>

#include "builtin/families.hpp"

namespace vantrel::builtin {
namespace {

// Listeners of application events, by event name and channel id.
struct AppListeners {
  // Guards `listeners`, which the register and remove handlers both change.
  std::mutex mutex;
  // Duplicates are kept: registering the same event and channel twice stores two entries.
  std::vector<std::pair<std::string, host::dispatch::Channel>> listeners;
};

}  // namespace

// The table is a function-local static because the plug-in built from it keeps references to its
// commands, so it has to outlive that plug-in. Each command name here needs a handler of the same
// name in make_app_plugin.
const FamilySpec& app_family() {
  static const FamilySpec spec{
      "app",
      "Facts about the program, and listeners for application events (this platform sends "
      "none, so a listener stays silent until it is removed).",
      {
          {"name", {}, "a string: \"Vantrel\"", "The product name."},
          {"identifier", {}, "a string: \"com.user.vantrel\"", "The program's identifier."},
          {"version", {}, "a string: \"0.1.3\"", "The program's version."},
          {"shell_version",
           {},
           "a string",
           "The version of the window shell, which is built into the program and so carries "
           "its version."},
          {"bundle_type",
           {},
           "null",
           "The kind of installation bundle the program came from; this platform's program "
           "is not installed from a bundle."},
          {"supports_multiple_windows",
           {},
           "a boolean: false",
           "Whether the program can open more windows: it has the one window \"main\"."},
          {"register_listener",
           {{"event", ArgType::text, true, false, "the application event's name"},
            {"handler", ArgType::channel, true, false, "the channel that receives the event"}},
           "null",
           "Adds a listener for an application event."},
          {"remove_listener",
           {{"event", ArgType::text, true, false, "the application event's name"},
            {"channelId", ArgType::id, true, false, "the id of the listener's channel"}},
           "null",
           "Removes a listener. A channel that does not listen to the event fails."},
      }};
  return spec;
}

// Builds the handlers and joins them to the table. The listener list is held by shared pointer, so
// the two handlers that capture it work on the same list and keep it alive after this function
// returns.
host::dispatch::Plugin make_app_plugin(AppIdentity identity) {
  auto listeners = std::make_shared<AppListeners>();
  // Makes a handler that ignores its arguments and answers with a value captured now, so later
  // changes to the identity are not seen. It leaves `run_on` at its default, the caller.
  auto fixed = [](Json value) { return Bound{[value](const Args&) -> Outcome { return value; }}; };
  std::map<std::string, Bound> handlers;
  handlers["name"] = fixed(identity.name);
  handlers["identifier"] = fixed(identity.identifier);
  handlers["version"] = fixed(identity.version);
  // The shell is built into the program, so both version commands give the same value.
  handlers["shell_version"] = fixed(identity.version);
  handlers["bundle_type"] = fixed(nullptr);
  handlers["supports_multiple_windows"] = fixed(false);
  handlers["register_listener"] = {[listeners](const Args& args) -> Outcome {
    auto event = args.text("event");
    // The name and the channel are both checked before the lock is taken, so a refused call leaves
    // the list unchanged.
    if (auto bad = EventHub::check_name(event)) return std::unexpected(*bad);
    auto channel = args.channel("handler");
    if (!channel) return std::unexpected(channel.error());
    std::lock_guard lock(listeners->mutex);
    listeners->listeners.emplace_back(std::move(event), std::move(*channel));
    return Json(nullptr);
  }};
  handlers["remove_listener"] = {[listeners](const Args& args) -> Outcome {
    auto event = args.text("event");
    auto id = args.id("channelId");
    std::lock_guard lock(listeners->mutex);
    // Both the event and the channel id must match. All matching entries go at once, so one
    // removal undoes repeated registrations; zero removed entries is reported as a failure. The
    // name needs no check_name here, since a malformed one was never stored and matches nothing.
    if (std::erase_if(listeners->listeners,
                      [&](const auto& l) { return l.first == event && l.second.id() == id; }) == 0)
      return std::unexpected("channel " + std::to_string(id) + " does not listen to `" + event +
                             "`");
    return Json(nullptr);
  }};
  // Throws if the names above and the table's names differ.
  return make_plugin(app_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
