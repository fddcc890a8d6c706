// The "event" family: named events between the page and the host.

#include "builtin/families.hpp"

namespace vantrel::builtin {

// Static for the same reason as in the other families: the plug-in's commands keep references to
// these entries.
const FamilySpec& event_family() {
  static const FamilySpec spec{
      "event",
      "Named events. A listener is a page channel; each event reaches it as "
      "`{\"event\": NAME, \"id\": LISTENER_ID, \"payload\": VALUE}`. Event names are 1 to 128 "
      "letters, digits, `-`, `/`, `:` and `_`.",
      {
          {"listen",
           {{"event", ArgType::text, true, false, "the event's name"},
            {"target", ArgType::text, false, true,
             "the window label whose events to hear; none: every event of the name"},
            {"handler", ArgType::channel, true, false, "the channel that receives the events"}},
           "a number: the listener's id",
           "Starts a listener."},
          {"unlisten",
           {{"event", ArgType::text, true, false, "the event's name"},
            {"eventId", ArgType::id, true, false, "the listener's id from `listen`"}},
           "null",
           "Stops a listener. An id that no listener of the event has fails."},
          {"emit",
           {{"event", ArgType::text, true, false, "the event's name"},
            {"payload", ArgType::any, false, true, "the value sent with it (null when absent)"}},
           "null",
           "Sends the event to every listener of its name."},
          {"emit_to",
           {{"target", ArgType::text, true, false, "the window label to send to"},
            {"event", ArgType::text, true, false, "the event's name"},
            {"payload", ArgType::any, false, true, "the value sent with it (null when absent)"}},
           "null",
           "Sends the event to the listeners of its name for that window and to those that "
           "named no window."},
      }};
  return spec;
}

// The handlers share ownership of the hub, so it lives at least as long as they do, and the code
// that passed it in can emit to the same listeners.
host::dispatch::Plugin make_event_plugin(std::shared_ptr<EventHub> hub) {
  std::map<std::string, Bound> handlers;
  handlers["listen"] = {[hub](const Args& args) -> Outcome {
    auto event = args.text("event");
    // Refused before the hub is touched, so a malformed name cannot be stored.
    if (auto bad = EventHub::check_name(event)) return std::unexpected(*bad);
    auto channel = args.channel("handler");
    if (!channel) return std::unexpected(channel.error());
    // An absent or null target becomes an empty optional, which the hub treats as hearing every
    // event of the name.
    return Json(hub->listen(std::move(event), args.optional_text("target"), std::move(*channel)));
  }};
  handlers["unlisten"] = {[hub](const Args& args) -> Outcome {
    auto event = args.text("event");
    // The name and the id must belong to the same listener: an id from `listen` given with another
    // event's name removes nothing and fails.
    if (!hub->unlisten(event, args.id("eventId")))
      return std::unexpected("no listener " + std::to_string(args.id("eventId")) + " of event `" +
                             event + "`");
    return Json(nullptr);
  }};
  // Shared by both emit commands, which differ only in the target they pass.
  auto emit = [hub](const Args& args, std::optional<std::string> target) -> Outcome {
    auto event = args.text("event");
    if (auto bad = EventHub::check_name(event)) return std::unexpected(*bad);
    // An absent payload is sent as null. The count of listeners reached is dropped, so emitting to
    // nobody still succeeds.
    hub->emit(event, target, args.raw("payload"));
    return Json(nullptr);
  };
  // Without a target the event also reaches listeners that named a window.
  handlers["emit"] = {[emit](const Args& args) { return emit(args, std::nullopt); }};
  // With target "main", a listener for "main" and one without a target hear the event, while one
  // for "other" does not.
  handlers["emit_to"] = {[emit](const Args& args) { return emit(args, args.text("target")); }};
  return make_plugin(event_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
