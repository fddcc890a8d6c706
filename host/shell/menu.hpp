#pragma once

// Native menus and menu items in toolkit-free terms. A node is a menu (a container that
// pops up or becomes the window's menu bar), a submenu (an item that opens a menu of its
// own) or an item. Made by Desktop::make_menu_node and used on the main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/image.hpp"

namespace vantrel::shell {

enum class MenuNodeKind : std::uint8_t {
  menu,
  submenu,
  item,
  check,
  icon,
  separator,
  // Items that act on the web view's edited text.
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
};

struct MenuNodeOptions {
  MenuNodeKind kind = MenuNodeKind::item;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<RgbaImage> icon;
  std::function<void()> on_activate;  // called on the main thread when the user picks it
};

class MenuNode {
 public:
  virtual ~MenuNode() = default;
  // Containers (menu, submenu): the child goes at `position` (at most the child count).
  virtual void insert(MenuNode& child, std::size_t position) = 0;
  virtual void remove(MenuNode& child) = 0;
  // Items.
  virtual void set_text(const std::string& text) = 0;
  virtual void set_enabled(bool enabled) = 0;
  virtual bool checked() const = 0;
  virtual void set_checked(bool checked) = 0;
  // An accelerator in the toolkit's notation ("<Control><Shift>s"); false when the
  // toolkit does not know the key. nullopt removes it.
  virtual bool set_accelerator(const std::optional<std::string>& accelerator) = 0;
  virtual void set_icon(const std::optional<RgbaImage>& icon) = 0;
};

}  // namespace vantrel::shell
