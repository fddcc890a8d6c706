#pragma once

// Listeners of named events, each reached through a page channel. Events are delivered
// in the order they are emitted; a listener hears the events emitted to its target
// window, or every event of its name when it names no target.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/dispatcher.hpp"

namespace vantrel::builtin {

class EventHub {
 public:
  // Names are 1 to 128 letters, digits, "-", "/", ":" and "_"; nothing else.
  static std::optional<std::string> check_name(std::string_view event);

  std::uint64_t listen(std::string event, std::optional<std::string> target,
                       host::dispatch::Channel channel);
  // False when no listener of `event` has that id.
  bool unlisten(std::string_view event, std::uint64_t id);
  // Sends {event, id, payload} to every listener of `event` (for `target` when given);
  // returns how many heard it.
  std::size_t emit(std::string_view event, const std::optional<std::string>& target,
                   const host::dispatch::Json& payload);

 private:
  struct Listener {
    std::uint64_t id;
    std::string event;
    std::optional<std::string> target;
    host::dispatch::Channel channel;
  };
  std::mutex mutex_;
  std::uint64_t next_ = 1;
  std::vector<Listener> listeners_;
};

}  // namespace vantrel::builtin
