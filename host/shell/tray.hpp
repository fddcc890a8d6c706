#pragma once

// A status icon in the desktop's status area, in toolkit-free terms. Made by
// Desktop::make_tray_icon and used on the main thread only.

#include <functional>
#include <optional>
#include <string>

#include "shell/image.hpp"
#include "shell/menu.hpp"

namespace vantrel::shell {

struct TrayIconOptions {
  std::optional<RgbaImage> icon;
  std::optional<std::string> tooltip;
  std::optional<std::string> title;
  // Called with "Left" or "Right" when the user clicks the icon.
  std::function<void(const std::string& button)> on_click;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void set_icon(const std::optional<RgbaImage>& icon) = 0;
  virtual void set_tooltip(const std::optional<std::string>& tooltip) = 0;
  virtual void set_title(const std::optional<std::string>& title) = 0;
  virtual void set_visible(bool visible) = 0;
  // The menu shown on a right click (and on a left one when `on_left_click`); null: none.
  // The menu must outlive its use here or be replaced first.
  virtual void set_menu(MenuNode* menu, bool on_left_click) = 0;
};

}  // namespace vantrel::shell
