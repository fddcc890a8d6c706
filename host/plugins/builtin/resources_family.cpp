// The "resources" family: releasing a host-held object by its id.

#include "builtin/families.hpp"

namespace vantrel::builtin {

const FamilySpec& resources_family() {
  static const FamilySpec spec{
      "resources",
      "Host-held objects (images, menus and their items, tray icons, pending updates) are "
      "addressed by ids that belong to the window that made them.",
      {
          {"close",
           {{"rid", ArgType::id, true, false, "the object's id"}},
           "null",
           "Releases the id; afterwards every command given it fails. An id the window does "
           "not hold fails."},
      }};
  return spec;
}

// The handler holds its own copies of `table` and `other`, so the table lives at least as long as
// the handler does.
host::dispatch::Plugin make_resources_plugin(std::shared_ptr<ResourceTable> table,
                                             OtherCloser other) {
  std::map<std::string, Bound> handlers;
  handlers["close"] = {[table, other](const Args& args) -> Outcome {
    // The window comes from the call's caller, not from the arguments, so a page cannot name
    // another window's ids.
    const auto& window = args.call().caller.window_label;
    auto rid = args.id("rid");
    // `other` is asked only when the table does not hold the id, and an empty `other` counts as
    // not found.
    if (!table->close(window, rid) && !(other && other(window, rid)))
      return std::unexpected(ResourceTable::invalid(rid));
    return Json(nullptr);
  }};
  return make_plugin(resources_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
