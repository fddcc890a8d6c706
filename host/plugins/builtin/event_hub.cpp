/*
 * Keeps a locked list of listeners and passes events on to their channels. listen adds an entry
 * and returns the id that unlisten needs, together with the event name, to remove it. emit copies
 * the matching channels under the lock and sends after releasing it.
 */
#include "builtin/event_hub.hpp"

#include <algorithm>
#include <cctype>

namespace vantrel::builtin {

std::optional<std::string> EventHub::check_name(std::string_view event) {
  auto allowed = [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '/' || c == ':' || c == '_';
  };
  if (event.empty() || event.size() > 128 || !std::ranges::all_of(event, allowed))
    return "invalid event name `" + std::string(event) +
           "`: use 1 to 128 letters, digits, -, /, : and _";
  return std::nullopt;
}

std::uint64_t EventHub::listen(std::string event, std::optional<std::string> target,
                               host::dispatch::Channel channel) {
  std::lock_guard lock(mutex_);
  // Ids count up from 1 and are not given out again after a removal.
  auto id = next_++;
  listeners_.push_back({id, std::move(event), std::move(target), std::move(channel)});
  return id;
}

bool EventHub::unlisten(std::string_view event, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  return std::erase_if(listeners_,
                       [&](const Listener& l) { return l.id == id && l.event == event; }) > 0;
}

std::size_t EventHub::emit(std::string_view event, const std::optional<std::string>& target,
                           const host::dispatch::Json& payload) {
  // Copies, so the list may change while sending. A listener removed after this copy can still
  // receive the event.
  std::vector<std::pair<host::dispatch::Channel, std::uint64_t>> hearing;
  {
    std::lock_guard lock(mutex_);
    for (const auto& l : listeners_) {
      if (l.event != event) continue;
      // A listener without a target hears everything of its name.
      if (target && l.target && *l.target != *target) continue;
      hearing.emplace_back(l.channel, l.id);
    }
  }
  // Sent outside the lock: a channel may call back into the page's bridge.
  for (const auto& [channel, id] : hearing)
    channel.send({{"event", event}, {"id", id}, {"payload", payload}});
  return hearing.size();
}

}  // namespace vantrel::builtin
