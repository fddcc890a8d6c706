#pragma once

// Host-held objects that a page addresses by id (images, menus, menu items, tray icons).
// Ids are per window: a window can use and release only the ids handed to it. The same
// id source serves the updater, so `plugin:resources|close` finds every id in one place.

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace vantrel::builtin {

// Base of every object kept in the table; `kind` names it in failure texts.
class Resource {
 public:
  virtual ~Resource() = default;
  virtual std::string_view kind() const = 0;
};

class ResourceTable {
 public:
  // A fresh id, never handed out before (also for objects kept elsewhere).
  std::uint64_t next_id();
  std::uint64_t add(const std::string& window, std::shared_ptr<Resource> resource);
  // Holds `resource` under an id that next_id() gave.
  void put(const std::string& window, std::uint64_t id, std::shared_ptr<Resource> resource);

  // The object under `id` when it belongs to `window` and is a T; `what` names T in the
  // failure text ("an image").
  template <typename T>
  std::expected<std::shared_ptr<T>, std::string> get(const std::string& window, std::uint64_t id,
                                                     std::string_view what) const {
    auto found = find(window, id);
    if (!found) return std::unexpected(invalid(id));
    auto typed = std::dynamic_pointer_cast<T>(found);
    if (!typed)
      return std::unexpected("resource id " + std::to_string(id) + " is " + article(found->kind()) +
                             ", not " + std::string(what));
    return typed;
  }

  // Releases the id; false when `window` holds no such id.
  bool close(const std::string& window, std::uint64_t id);
  // The object, whatever it is; null when the window holds no such id.
  std::shared_ptr<Resource> find(const std::string& window, std::uint64_t id) const;

  static std::string invalid(std::uint64_t id) {
    return "resource id " + std::to_string(id) + " is invalid";
  }

 private:
  static std::string article(std::string_view kind);
  mutable std::mutex mutex_;
  std::uint64_t next_ = 1;
  std::map<std::pair<std::string, std::uint64_t>, std::shared_ptr<Resource>> held_;
};

}  // namespace vantrel::builtin
