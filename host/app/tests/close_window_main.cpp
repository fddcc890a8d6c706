// vantrel-test-close-window TITLE: sends every shown window titled TITLE the close
// request that a window manager sends when the user closes a window (WM_DELETE_WINDOW),
// for tests that close the real window as a user does. Exits 1 when there is no such
// window, 2 without a display.

#include <cstdio>

#include "x11_screen.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vantrel-test-close-window TITLE\n", stderr);
    return 2;
  }
  vantrel::app::Screen screen;
  if (!screen.connected()) {
    std::fputs("vantrel-test-close-window: cannot open the display\n", stderr);
    return 2;
  }
  auto windows = screen.windows_titled(argv[1]);
  for (auto window : windows) screen.close(window);
  return windows.empty() ? 1 : 0;
}
