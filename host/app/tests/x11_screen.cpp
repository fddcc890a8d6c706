/*
 * Lets tests look at an X server from outside the program being tested: find windows by title,
 * measure them, count their colours, list popups and ask a window to close. Screen sends its
 * requests on the calling thread, and its title searches walk the window tree through collect.
 * StatusArea opens a connection of its own, claims the tray selection, then leaves that connection
 * to a thread running serve until the destructor has joined it. The error handler Screen installs
 * is process-wide, so it covers both connections.
 */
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
  // Xlib ignores the value; what counts is returning at all, since the default handler ends the
  // process.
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

// Walks the whole window tree again every 20 ms for up to 90 s. The steady clock keeps a change of
// the wall clock from moving the deadline.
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
  // A failed request leaves the zero-filled attributes as they are, so a window that is gone
  // measures 0 by 0.
  XGetWindowAttributes(as_display(display_), window, &attributes);
  return {attributes.width, attributes.height};
}

std::size_t Screen::colours(WindowId window) {
  auto [width, height] = size(window);
  XImage* image = XGetImage(as_display(display_), window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // 0 means the content could not be read, for instance because the window is gone or not
  // viewable; a blank window gives 1.
  if (image == nullptr) return 0;
  std::set<unsigned long> seen;
  // Samples every fourth pixel both ways: a 100 by 50 window gives 25 * 13 = 325 samples. A colour
  // found only in skipped pixels is not counted.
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
  // Looks only at direct children of the root, so the positions are screen coordinates.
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
  // An empty event mask delivers the event to the client that created the window; the window
  // closes only if that client acts on it.
  XSendEvent(display, window, False, NoEventMask, &event);
  // No reply is awaited here, so without the flush the event could stay in Xlib's buffer.
  XFlush(display);
}

// Appends matches depth first, a window before its descendants. It descends into every child,
// matching or not, because a window manager may place a program's window inside a frame of its
// own.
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
    // XFetchName allocates the name, so it is freed whether or not it matched; it is still null
    // when an earlier test failed.
    if (name != nullptr) XFree(name);
    collect(children[i], title, found);
  }
  if (children != nullptr) XFree(children);
}

StatusArea::StatusArea() : display_(XOpenDisplay(nullptr)) {
  Display* display = as_display(display_);
  // Without a display no thread is started and docked() stays 0.
  if (display == nullptr) return;
  Window root = DefaultRootWindow(display);
  // A selection is owned through a window; this one is never mapped.
  owner_ = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
  XSetSelectionOwner(display, selection, owner_, CurrentTime);
  // Tells icons already waiting that a status area is here.
  XEvent manager{};
  manager.xclient.type = ClientMessage;
  manager.xclient.window = root;
  manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
  manager.xclient.format = 32;
  manager.xclient.data.l[0] = CurrentTime;
  manager.xclient.data.l[1] = static_cast<long>(selection);
  manager.xclient.data.l[2] = static_cast<long>(owner_);
  XSendEvent(display, root, False, StructureNotifyMask, &manager);
  XSync(display, False);
  server_ = std::thread([this] { serve(); });
}

StatusArea::~StatusArea() {
  stopping_ = true;
  // Not joinable when no display was opened. Otherwise the thread must end before the connection
  // it reads from is closed.
  if (server_.joinable()) server_.join();
  if (display_ != nullptr) XCloseDisplay(as_display(display_));
}

void StatusArea::serve() {
  Display* display = as_display(display_);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom xembed = XInternAtom(display, "_XEMBED", False);
  while (!stopping_) {
    // XNextEvent blocks on an empty queue, so XPending is asked first; an idle loop then gets back
    // to stopping_ about every 5 ms.
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      // SYSTEM_TRAY_REQUEST_DOCK (0) names the icon's window.
      if (event.type != ClientMessage || event.xclient.message_type != opcode ||
          event.xclient.data.l[1] != 0)
        continue;
      auto icon = static_cast<Window>(event.xclient.data.l[2]);
      // Each icon gets its own 24-pixel holder, 30 pixels further right than the last: the first
      // at x = 10, the third at 10 + 30 * 2 = 70.
      Window holder =
          XCreateSimpleWindow(display, DefaultRootWindow(display),
                              static_cast<int>(10 + 30 * docked_), 1040, 24, 24, 0, 0, 0);
      XMapWindow(display, holder);
      XReparentWindow(display, icon, holder, 0, 0);
      XMapWindow(display, icon);
      XEvent embedded{};  // XEMBED_EMBEDDED_NOTIFY
      embedded.xclient.type = ClientMessage;
      embedded.xclient.window = icon;
      embedded.xclient.message_type = xembed;
      embedded.xclient.format = 32;
      embedded.xclient.data.l[0] = CurrentTime;
      embedded.xclient.data.l[1] = 0;
      embedded.xclient.data.l[3] = static_cast<long>(holder);
      XSendEvent(display, icon, False, NoEventMask, &embedded);
      XSync(display, False);
      // Counted after XSync, so whoever reads the new number knows the server has processed the
      // docking requests.
      ++docked_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace vantrel::app
