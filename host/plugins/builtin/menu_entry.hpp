#pragma once

// A menu or menu item held for a page: its kind, the page's id for it, its children and
// the native node. The menu family makes them; the tray family shows menus.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builtin/command_table.hpp"
#include "builtin/resource_table.hpp"
#include "shell/menu.hpp"

namespace vantrel::builtin {

enum class MenuKind : std::uint8_t { menu, submenu, item, check, icon, predefined };

struct KindName {
  MenuKind kind;
  std::string_view page;      // as `new` takes it
  std::string_view resource;  // in failure texts
};
inline constexpr KindName kKinds[] = {
    {MenuKind::menu, "Menu", "menu"},
    {MenuKind::submenu, "Submenu", "submenu"},
    {MenuKind::item, "MenuItem", "menu item"},
    {MenuKind::check, "Check", "check menu item"},
    {MenuKind::icon, "Icon", "icon menu item"},
    {MenuKind::predefined, "Predefined", "predefined menu item"},
};
inline const KindName& name_of(MenuKind kind) {
  return *std::ranges::find(kKinds, kind, &KindName::kind);
}

class MenuEntry final : public Resource {
 public:
  MenuEntry(MenuKind kind, std::uint64_t own_rid, std::string own_id)
      : kind_(kind), rid(own_rid), id(std::move(own_id)) {}
  ~MenuEntry() override {
    // The children outlive this menu when the page still holds them: take them out of it
    // first, so that destroying the native menu leaves them whole.
    for (auto& child : children) {
      node->remove(*child->node);
      child->parent = nullptr;
    }
  }
  std::string_view kind() const override { return name_of(kind_).resource; }
  MenuKind menu_kind() const { return kind_; }
  bool container() const { return kind_ == MenuKind::menu || kind_ == MenuKind::submenu; }
  Json descriptor() const { return {{"rid", rid}, {"id", id}, {"kind", name_of(kind_).page}}; }

  MenuKind kind_;
  std::uint64_t rid;
  std::string id;
  std::string text;
  bool enabled = true;
  std::unique_ptr<shell::MenuNode> node;
  std::vector<std::shared_ptr<MenuEntry>> children;
  MenuEntry* parent = nullptr;
};

}  // namespace vantrel::builtin
