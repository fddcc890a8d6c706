#pragma once

// The GTK side of shell::MenuNode: GtkMenu for menus, GtkMenuItem (with a submenu, a
// check mark or an icon) for items.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "shell/menu.hpp"

namespace vantrel::shell {

class GtkMenuNode final : public MenuNode {
 public:
  // `accelerators` is the window's group (may be null); `view` the web view that the
  // editing items act on (may be null).
  GtkMenuNode(MenuNodeOptions options, GtkAccelGroup* accelerators, WebKitWebView* view);
  ~GtkMenuNode() override;
  GtkMenuNode(const GtkMenuNode&) = delete;
  GtkMenuNode& operator=(const GtkMenuNode&) = delete;

  void insert(MenuNode& child, std::size_t position) override;
  void remove(MenuNode& child) override;
  void set_text(const std::string& text) override;
  void set_enabled(bool enabled) override;
  bool checked() const override;
  void set_checked(bool checked) override;
  bool set_accelerator(const std::optional<std::string>& accelerator) override;
  void set_icon(const std::optional<RgbaImage>& icon) override;

  MenuNodeKind kind() const { return kind_; }
  GtkMenu* menu() const { return menu_; }  // menus and submenus
  // Where the children are now: the menu, or the window's menu bar.
  GtkMenuShell* children_shell() const { return shell_; }
  // Moves the children into `bar` (or back into the menu when null).
  void show_in_bar(GtkMenuShell* bar);

 private:
  MenuNodeKind kind_;
  GtkWidget* widget_ = nullptr;  // one reference of ours
  GtkMenu* menu_ = nullptr;      // menus: the widget; submenus: the item's menu
  GtkMenuShell* shell_ = nullptr;
  GtkWidget* label_ = nullptr;  // an accel label inside the item
  GtkWidget* image_ = nullptr;  // icon items
  GtkAccelGroup* accelerators_;
  guint accel_key_ = 0;
  GdkModifierType accel_mods_{};
};

}  // namespace vantrel::shell
