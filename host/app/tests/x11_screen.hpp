#pragma once

// The X server the window tests run on, seen as a user would: windows by title, their
// size and content, and the close request a window manager sends. Kept apart from the
// tests because the X headers define macros that clash with other code.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantrel::app {

class Screen {
 public:
  using WindowId = unsigned long;
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool connected() const { return display_ != nullptr; }

  // Viewable windows whose title is `title`.
  std::vector<WindowId> windows_titled(const std::string& title);
  // The first such window, waiting for it to appear.
  std::optional<WindowId> wait_window(const std::string& title);
  std::pair<int, int> size(WindowId window);
  // How many colours the window shows (a blank window shows one).
  std::size_t colours(WindowId window);
  // Shown windows that bypass the window manager (menus, tooltips): their place and size.
  struct Area {
    WindowId window;
    int x, y, width, height;
  };
  std::vector<Area> popups();
  // What a window manager sends when the user closes the window.
  void close(WindowId window);

 private:
  void collect(WindowId window, const std::string& title, std::vector<WindowId>& found);
  void* display_;
};

// A minimal status area, as a desktop panel runs one: it owns the screen's system-tray
// selection and docks the icons that ask for it into windows of its own.
class StatusArea {
 public:
  StatusArea();
  ~StatusArea();
  StatusArea(const StatusArea&) = delete;
  StatusArea& operator=(const StatusArea&) = delete;
  std::size_t docked() const { return docked_; }

 private:
  void serve();
  void* display_;
  unsigned long owner_ = 0;
  std::atomic<std::size_t> docked_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread server_;
};

}  // namespace vantrel::app
