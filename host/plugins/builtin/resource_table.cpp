/*
 * Keeps shared objects in one map keyed by window and id, with the map and the id counter guarded
 * by one mutex. add draws an id and stores in a single step, while next_id followed by put splits
 * the two. Looking up an id under another window's name finds nothing.
 */
#include "builtin/resource_table.hpp"

namespace vantrel::builtin {

std::uint64_t ResourceTable::next_id() {
  std::lock_guard lock(mutex_);
  return next_++;
}

std::uint64_t ResourceTable::add(const std::string& window, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  auto id = next_++;
  held_.emplace(std::make_pair(window, id), std::move(resource));
  return id;
}

void ResourceTable::put(const std::string& window, std::uint64_t id,
                        std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  held_.insert_or_assign(std::make_pair(window, id), std::move(resource));
}

bool ResourceTable::close(const std::string& window, std::uint64_t id) {
  // A Resource destructor that called back into this table would otherwise block on the mutex this
  // thread still holds.
  std::shared_ptr<Resource> released;  // destroyed after the lock is given back
  std::lock_guard lock(mutex_);
  auto it = held_.find({window, id});
  if (it == held_.end()) return false;
  released = std::move(it->second);
  held_.erase(it);
  return true;
}

// The returned pointer shares ownership, so the object outlives a close() made meanwhile.
std::shared_ptr<Resource> ResourceTable::find(const std::string& window, std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  auto it = held_.find({window, id});
  return it == held_.end() ? nullptr : it->second;
}

std::string ResourceTable::article(std::string_view kind) {
  bool vowel =
      !kind.empty() && std::string_view("aeiou").find(kind.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(kind);
}

}  // namespace vantrel::builtin
