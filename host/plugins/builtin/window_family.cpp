// The "window" family: the window's state and the monitors, read-only but for the
// maximize toggle; and the "webview" family: the one web view's place and its developer
// tools.

#include "builtin/families.hpp"

namespace vantrel::builtin {
namespace {

using shell::Desktop;

// Shared by the commands that can name a window; named_window() reads the argument under this same
// name.
constexpr ArgSpec kLabel{"label", ArgType::text, false, true,
                         "the window's label; none: the calling window"};

// Gives the `{"x", "y"}` shape used both for whole answers and inside a monitor, so a change here
// reaches both.
Json point(shell::Point p) {
  return {{"x", p.x}, {"y", p.y}};
}
Json extent(shell::Extent e) {
  return {{"width", e.width}, {"height", e.height}};
}
// Takes an optional so that lookups which may find no monitor and entries from the monitor list
// share one conversion; no monitor becomes null.
Json monitor(const std::optional<shell::MonitorFacts>& m) {
  if (!m) return nullptr;
  // The `name` key is present even when the monitor has no name, with null as its value, so the
  // page can read it without testing for the key.
  return {{"name", m->name ? Json(*m->name) : Json(nullptr)},
          {"position", point(m->position)},
          {"size", extent(m->size)},
          {"workArea", {{"position", point(m->work_position)}, {"size", extent(m->work_size)}}},
          {"scaleFactor", m->scale_factor}};
}

// The window the call names: the calling one, or the one its label names.
std::optional<std::string> named_window(const Args& args) {
  // The returned text is an error message, not a window: a value means the call must fail, and
  // nullopt means it may go on. With the caller "main", a missing label or "main" passes, while
  // "side" gives "no window labelled `side`".
  auto label = args.optional_text("label");
  if (label && *label != args.call().caller.window_label)
    return "no window labelled `" + *label + "`";
  return std::nullopt;
}

using Fact = std::function<Json(const shell::WindowFacts&)>;

// Turns a reader of the window's facts into a handler. The label is checked first, then the facts
// are fetched anew on each call, so nothing is cached between calls. A failed fetch returns its
// error and `read` doesn't run.
Bound fact(std::shared_ptr<Desktop> desktop, Fact read) {
  return {[desktop, read](const Args& args) -> Outcome {
    if (auto missing = named_window(args)) return std::unexpected(*missing);
    auto facts = desktop->window();
    if (!facts) return std::unexpected(facts.error());
    return read(*facts);
  }};
}

// Puts the shared label argument in front of the command's own ones, so monitor_from_point ends up
// with label, x, y. `more` is taken by value because it is changed here and then moved into the
// result.
CommandSpec window_command(std::string_view name, std::string_view answer, std::string_view about,
                           std::vector<ArgSpec> more = {}) {
  more.insert(more.begin(), kLabel);
  return {name, std::move(more), answer, about};
}

// Describes what monitor() builds, for the three commands that answer with one monitor or null. A
// change to the keys there has to be made here too.
constexpr std::string_view kMonitorShape =
    "a monitor or null: `{\"name\": string or null, \"position\": {\"x\", \"y\"}, \"size\": "
    "{\"width\", \"height\"}, \"workArea\": {\"position\", \"size\"}, \"scaleFactor\": number}`";

}  // namespace

const FamilySpec& window_family() {
  // Built once on the first call and kept until the program ends. Each name here is matched by a
  // handler in make_window_plugin, so the two lists have to change together.
  static const FamilySpec spec{
      "window",
      "The window's state and the monitors, read through the toolkit; sizes and positions "
      "are physical pixels (the toolkit's units times the scale factor). Every command takes "
      "an optional `label`; a label other than the calling window's fails, as this program "
      "has one window.",
      {
          window_command("title", "a string", "The window's title."),
          window_command("inner_position", "`{\"x\", \"y\"}`",
                         "Where the content area's top left corner is on the screen."),
          window_command("outer_position", "`{\"x\", \"y\"}`",
                         "Where the window's frame starts on the screen."),
          window_command("inner_size", "`{\"width\", \"height\"}`", "The content area's size."),
          window_command("outer_size", "`{\"width\", \"height\"}`",
                         "The size with the window manager's frame."),
          window_command("scale_factor", "a number", "Physical pixels per toolkit unit."),
          window_command("is_fullscreen", "a boolean", "Whether the window is full-screen."),
          window_command("is_minimized", "a boolean", "Whether the window is minimized."),
          window_command("is_maximized", "a boolean", "Whether the window is maximized."),
          window_command("is_focused", "a boolean", "Whether the window has the keyboard focus."),
          window_command("is_decorated", "a boolean", "Whether the window has a native frame."),
          window_command("is_resizable", "a boolean", "Whether the user can resize the window."),
          window_command("is_maximizable", "a boolean", "Whether the window can be maximized."),
          window_command("is_minimizable", "a boolean", "Whether the window can be minimized."),
          window_command("is_closable", "a boolean", "Whether the window can be closed."),
          window_command("is_visible", "a boolean", "Whether the window is shown."),
          window_command("is_enabled", "a boolean", "Whether the window takes input."),
          window_command("is_always_on_top", "a boolean", "Whether the window stays above others."),
          window_command("theme", "\"light\" or \"dark\"", "The desktop theme's kind."),
          window_command("current_monitor", kMonitorShape, "The monitor showing the window."),
          window_command("primary_monitor", kMonitorShape,
                         "The monitor the display calls primary."),
          window_command("available_monitors", "an array of monitors", "Every monitor."),
          window_command("monitor_from_point", kMonitorShape, "The monitor that holds a point.",
                         {{"x", ArgType::number, true, false, "physical pixels"},
                          {"y", ArgType::number, true, false, "physical pixels"}}),
          window_command("cursor_position", "`{\"x\", \"y\"}`",
                         "Where the pointer is on the screen."),
          window_command("get_all_windows", "an array of labels: `[\"main\"]`",
                         "The program's windows."),
          window_command("internal_toggle_maximize", "null",
                         "Maximizes the window, or restores it when it is maximized."),
          window_command("activity_name", "null",
                         "The activity that shows the window; this platform has none."),
          window_command("scene_identifier", "null",
                         "The scene that shows the window; this platform has none."),
      }};
  return spec;
}

const FamilySpec& webview_family() {
  // These entries are written out directly, since window_command() would also give the label
  // argument to get_all_webviews, which takes none.
  static const FamilySpec spec{
      "webview",
      "The program's one web view, which fills the window below its menu bar (when one is "
      "set). Commands take an optional `label`; a label other than the calling window's "
      "fails.",
      {
          {"get_all_webviews",
           {},
           "an array of `{\"label\", \"windowLabel\"}`",
           "The web views and their windows."},
          {"webview_position",
           {kLabel},
           "`{\"x\", \"y\"}`",
           "Where the web view starts inside its window, in physical pixels."},
          {"webview_size", {kLabel}, "`{\"width\", \"height\"}`", "The web view's physical size."},
          {"internal_toggle_devtools",
           {kLabel},
           "null",
           "Opens the developer tools, or closes them when open. A build without developer "
           "tools (a release build) fails with \"this build has no developer tools\"."},
      }};
  return spec;
}

// Fills the handler map in two groups: commands answered from one reading of the window's facts,
// through fact(), and commands that ask the desktop, through about_desktop. Both groups check the
// label before they touch the desktop.
host::dispatch::Plugin make_window_plugin(std::shared_ptr<Desktop> desktop) {
  std::map<std::string, Bound> handlers;
  // Registers a yes/no command from a pointer to the member that holds the answer. The outer
  // lambda captures by reference and is used only inside this function; the stored handler gets
  // its own copies of the desktop pointer and `member`, so it can outlive the call.
  auto flag = [&](const char* name, bool shell::WindowFacts::*member) {
    handlers[name] =
        fact(desktop, [member](const shell::WindowFacts& f) { return Json(f.*member); });
  };
  handlers["title"] = fact(desktop, [](const auto& f) { return Json(f.title); });
  handlers["inner_position"] = fact(desktop, [](const auto& f) { return point(f.inner_position); });
  handlers["outer_position"] = fact(desktop, [](const auto& f) { return point(f.outer_position); });
  handlers["inner_size"] = fact(desktop, [](const auto& f) { return extent(f.inner_size); });
  handlers["outer_size"] = fact(desktop, [](const auto& f) { return extent(f.outer_size); });
  handlers["scale_factor"] = fact(desktop, [](const auto& f) { return Json(f.scale_factor); });
  flag("is_fullscreen", &shell::WindowFacts::fullscreen);
  flag("is_minimized", &shell::WindowFacts::minimized);
  flag("is_maximized", &shell::WindowFacts::maximized);
  flag("is_focused", &shell::WindowFacts::focused);
  flag("is_decorated", &shell::WindowFacts::decorated);
  flag("is_resizable", &shell::WindowFacts::resizable);
  flag("is_maximizable", &shell::WindowFacts::maximizable);
  flag("is_minimizable", &shell::WindowFacts::minimizable);
  flag("is_closable", &shell::WindowFacts::closable);
  flag("is_visible", &shell::WindowFacts::visible);
  flag("is_enabled", &shell::WindowFacts::enabled);
  flag("is_always_on_top", &shell::WindowFacts::always_on_top);
  handlers["theme"] = fact(desktop, [](const auto& f) { return Json(f.dark ? "dark" : "light"); });
  // Json::array makes a list of one label, such as ["main"], where a bare value would be sent as a
  // plain string.
  handlers["get_all_windows"] = fact(desktop, [](const auto& f) { return Json::array({f.label}); });
  // The answer is fixed, but going through fact() means a foreign label, or a failure to read the
  // window, still gives an error.
  handlers["activity_name"] = fact(desktop, [](const auto&) { return Json(nullptr); });
  handlers["scene_identifier"] = fact(desktop, [](const auto&) { return Json(nullptr); });

  // The rest read the desktop rather than the window's facts.
  auto about_desktop = [desktop](std::function<Outcome(Desktop&, const Args&)> read) {
    return Bound{[desktop, read](const Args& args) -> Outcome {
      if (auto missing = named_window(args)) return std::unexpected(*missing);
      return read(*desktop, args);
    }};
  };
  handlers["current_monitor"] =
      about_desktop([](Desktop& d, const Args&) -> Outcome { return monitor(d.window_monitor()); });
  handlers["primary_monitor"] = about_desktop(
      [](Desktop& d, const Args&) -> Outcome { return monitor(d.primary_monitor()); });
  handlers["available_monitors"] = about_desktop([](Desktop& d, const Args&) -> Outcome {
    // Starts as an array, not as a null value, so that a desktop that reports no monitors answers
    // [] instead of null.
    Json all = Json::array();
    for (const auto& m : d.monitors()) all.push_back(monitor(m));
    return all;
  });
  handlers["monitor_from_point"] = about_desktop([](Desktop& d, const Args& args) -> Outcome {
    const double x = args.number("x"), y = args.number("y");
    // The left and top edges belong to a monitor, the right and bottom edges don't. With two
    // monitors 1920 wide side by side, starting at x 0 and 1920, x = 1919.5 is on the first and x
    // = 1920 on the second. Where monitors overlap, the first in the list wins. The full size
    // counts here, not the work area.
    for (const auto& m : d.monitors())
      if (x >= m.position.x && x < m.position.x + m.size.width && y >= m.position.y &&
          y < m.position.y + m.size.height)
        return monitor(m);
    // A point in a gap between monitors or outside them all is a valid question, so it answers
    // null and not an error.
    return Json(nullptr);
  });
  handlers["cursor_position"] = about_desktop([](Desktop& d, const Args&) -> Outcome {
    auto at = d.cursor_position();
    if (!at) return std::unexpected(at.error());
    return point(*at);
  });
  // Only a failure is passed on; the page isn't told which state the window ended up in and can
  // ask is_maximized for that.
  handlers["internal_toggle_maximize"] = about_desktop([](Desktop& d, const Args&) -> Outcome {
    if (auto toggled = d.toggle_maximize(); !toggled) return std::unexpected(toggled.error());
    return Json(nullptr);
  });
  return make_plugin(window_family(), std::move(handlers));
}

// Each handler holds its own reference to the desktop, except get_all_webviews, which needs none.
// The label check is repeated in the others because about_desktop is local to make_window_plugin.
host::dispatch::Plugin make_webview_plugin(std::shared_ptr<Desktop> desktop) {
  std::map<std::string, Bound> handlers;
  // Answers from the call alone: the calling window's label serves as both the web view's label
  // and its window's. The nested braces make an array with one object in it, for example
  // [{"label": "main", "windowLabel": "main"}].
  handlers["get_all_webviews"] = {[](const Args& args) -> Outcome {
    const auto& label = args.call().caller.window_label;
    return Json::array({{{"label", label}, {"windowLabel", label}}});
  }};
  // The label is checked before the desktop is asked, so a wrong label gives the same error
  // whether or not the position can be read.
  handlers["webview_position"] = {[desktop](const Args& args) -> Outcome {
    if (auto missing = named_window(args)) return std::unexpected(*missing);
    auto at = desktop->webview_position();
    if (!at) return std::unexpected(at.error());
    return point(*at);
  }};
  handlers["webview_size"] = {[desktop](const Args& args) -> Outcome {
    if (auto missing = named_window(args)) return std::unexpected(*missing);
    auto size = desktop->webview_size();
    if (!size) return std::unexpected(size.error());
    return extent(*size);
  }};
  // Where the toggle is refused, the desktop's own error text goes to the page unchanged. Success
  // answers null and doesn't say whether the tools are now open.
  handlers["internal_toggle_devtools"] = {[desktop](const Args& args) -> Outcome {
    if (auto missing = named_window(args)) return std::unexpected(*missing);
    if (auto toggled = desktop->toggle_developer_tools(); !toggled)
      return std::unexpected(toggled.error());
    return Json(nullptr);
  }};
  return make_plugin(webview_family(), std::move(handlers));
}

}  // namespace vantrel::builtin
