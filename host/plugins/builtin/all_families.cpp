/*
 * Gathers pointers to the family tables, in the order in which reference_page would print them.
 */
#include "builtin/families.hpp"

namespace vantrel::builtin {

std::vector<const FamilySpec*> all_families() {
  return {&app_family(),     &event_family(), &path_family(), &resources_family(), &window_family(),
          &webview_family(), &image_family(), &menu_family(), &tray_family()};
}

}  // namespace vantrel::builtin
