#pragma once

// The window layer: one window with a web view, the app's own scheme, the command
// bridge and the event loop. Nothing here names the toolkit; the GTK/WebKit side lives in
// shell_gtk.cpp.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "shell/desktop.hpp"
#include "shell/image.hpp"

namespace vantrel::shell {

// The answer to one request of the app's own scheme.
struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};
using SchemeHandler = std::function<SchemeResponse(const std::string& url)>;

// One command call from a page.
struct PageCall {
  std::string window_label;
  std::string page_url;  // the committed main-frame address, never taken from the message
  std::string command;
  nlohmann::ordered_json args;
};

// Sends one message to a channel of the calling page. Any thread; messages keep their
// order; they are dropped once the page has been replaced.
using ChannelSend =
    std::function<void(std::uint64_t channel, const nlohmann::ordered_json& message)>;
// Settles the call, once, from any thread. Copies of it may be released on any thread
// too, so it carries no toolkit object: the reply itself stays with the main thread.
using Reply = std::function<void(std::expected<nlohmann::ordered_json, std::string>)>;
// Handles a call. Called on the main thread; long work belongs on other threads.
using CommandHandler = std::function<void(PageCall, ChannelSend, Reply)>;

// A window icon: width * height pixels of red, green, blue and alpha bytes.
using IconPixels = RgbaImage;

struct WindowSettings {
  std::string label;
  std::string title;
  std::string url;
  int width = 800;
  int height = 600;
  IconPixels icon;  // none when empty
};

struct ShellSettings {
  std::string scheme;  // "vantrel": pages are served from scheme://localhost/
  WindowSettings window;
  std::filesystem::path website_data;  // persistent browser storage
  SchemeHandler serve;
  std::vector<std::string> page_scripts;  // added to every page, in the page's world
  CommandHandler handle_command;
  // Test builds: the page's console messages go to standard output.
  bool console_to_stdout = false;
  // Development builds: the web view's developer tools can be opened.
  bool developer_tools = false;
  // Closing the window hides it at once, then gives the page up to this long to finish
  // the work it registered for the close (its pending writes) before the program ends;
  // zero ends the program at once.
  std::chrono::milliseconds close_wait{0};
};

class Shell {
 public:
  // Connects to the display; fails when there is none.
  static std::expected<std::unique_ptr<Shell>, std::string> connect();
  virtual ~Shell() = default;

  // Creates the window, loads its page and runs the event loop on the calling thread
  // until the program ends; returns the exit code.
  virtual int run(ShellSettings settings) = 0;

  // Ends the event loop with `code` after the exit handlers ran. Any thread.
  virtual void exit(int code) = 0;
  // Runs on the main thread when the program ends (window closed or exit()).
  virtual void on_exit(std::function<void()> handler) = 0;
  // The window and the desktop as the built-in families see them; valid for the shell's
  // life, answering only while run() shows the window.
  virtual std::shared_ptr<Desktop> desktop() = 0;
};

// Runs `work` on the main thread, after the work posted before it. Any thread.
void dispatch(std::function<void()> work);

}  // namespace vantrel::shell
