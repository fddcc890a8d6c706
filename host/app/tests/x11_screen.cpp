#include "x11_screen.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <set>
#include <thread>

namespace vantrel::app {
namespace {

Display* as_display(void* p) {
  return static_cast<Display*>(p);
}

// Windows come and go while the tests look at them; a request about a window that is
// already gone fails, and that is no reason to end the tests.
int ignore_errors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

Screen::Screen() : display_(XOpenDisplay(nullptr)) {
  XSetErrorHandler(ignore_errors);
}

Screen::~Screen() {
  if (display_ != nullptr) XCloseDisplay(as_display(display_));
}

std::vector<Screen::WindowId> Screen::windows_titled(const std::string& title) {
  std::vector<WindowId> found;
  collect(DefaultRootWindow(as_display(display_)), title, found);
  return found;
}

std::optional<Screen::WindowId> Screen::wait_window(const std::string& title) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < deadline) {
    auto all = windows_titled(title);
    if (!all.empty()) return all.front();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::pair<int, int> Screen::size(WindowId window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(as_display(display_), window, &attributes);
  return {attributes.width, attributes.height};
}

std::size_t Screen::colours(WindowId window) {
  auto [width, height] = size(window);
  XImage* image = XGetImage(as_display(display_), window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  std::set<unsigned long> seen;
  for (int y = 0; y < height; y += 4)
    for (int x = 0; x < width; x += 4) seen.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return seen.size();
}

std::vector<Screen::Area> Screen::popups() {
  Display* display = as_display(display_);
  std::vector<Area> found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return found;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && attributes.override_redirect)
      found.push_back(
          {children[i], attributes.x, attributes.y, attributes.width, attributes.height});
  }
  if (children != nullptr) XFree(children);
  return found;
}

void Screen::close(WindowId window) {
  Display* display = as_display(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

void Screen::collect(WindowId window, const std::string& title, std::vector<WindowId>& found) {
  Display* display = as_display(display_);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && XFetchName(display, children[i], &name) &&
        name != nullptr && title == name)
      found.push_back(children[i]);
    if (name != nullptr) XFree(name);
    collect(children[i], title, found);
  }
  if (children != nullptr) XFree(children);
}

}  // namespace vantrel::app
