#pragma once

// What the built-in command families ask of the window and the desktop, in toolkit-free
// terms. Every call runs on the main thread (the families' commands run there). Sizes and
// positions are physical pixels: the toolkit's units times the scale factor.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/menu.hpp"
#include "shell/tray.hpp"

namespace vantrel::shell {

struct Point {
  int x = 0;
  int y = 0;
};
struct Extent {
  int width = 0;
  int height = 0;
};

struct MonitorFacts {
  std::optional<std::string> name;  // the model, when the display reports one
  Point position;
  Extent size;
  Point work_position;  // the part not taken by panels
  Extent work_size;
  double scale_factor = 1;
};

struct WindowFacts {
  std::string label;
  std::string title;
  Point inner_position;  // the content area, on the screen
  Extent inner_size;
  Point outer_position;  // with the window manager's frame
  Extent outer_size;
  double scale_factor = 1;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = false;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = false;
  bool closable = false;
  bool visible = false;
  bool enabled = false;
  bool always_on_top = false;
  bool dark = false;  // the desktop's theme is a dark one
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // Fails while the window is not open.
  virtual std::expected<WindowFacts, std::string> window() = 0;
  virtual std::vector<MonitorFacts> monitors() = 0;
  virtual std::optional<MonitorFacts> primary_monitor() = 0;
  // The monitor that shows most of the window.
  virtual std::optional<MonitorFacts> window_monitor() = 0;
  virtual std::expected<Point, std::string> cursor_position() = 0;
  virtual std::expected<void, std::string> toggle_maximize() = 0;

  // The web view's place inside the window.
  virtual std::expected<Point, std::string> webview_position() = 0;
  virtual std::expected<Extent, std::string> webview_size() = 0;
  // Opens the developer tools, or closes them when open; fails in a build without them.
  virtual std::expected<void, std::string> toggle_developer_tools() = 0;

  virtual std::unique_ptr<MenuNode> make_menu_node(MenuNodeOptions options) = 0;
  // Shows a menu over the window with its top left corner at `at` (the window's
  // coordinates, in the toolkit's units), or at the pointer.
  virtual std::expected<void, std::string> popup_menu(MenuNode& menu, std::optional<Point> at) = 0;
  // Shows the menu's items as the window's menu bar; null removes the bar.
  virtual std::expected<void, std::string> set_window_menu(MenuNode* menu) = 0;

  // Whether the desktop runs a status area that takes tray icons.
  virtual bool has_status_area() = 0;
  virtual std::unique_ptr<TrayIcon> make_tray_icon(TrayIconOptions options) = 0;
};

}  // namespace vantrel::shell
