// Window, monitor and web-view facts read through GTK/GDK, in physical pixels.

#include "shell/desktop_gtk.hpp"

#include <cstring>

#include "shell/menu_gtk.hpp"
#include "shell/tray_gtk.hpp"

namespace vantrel::shell {
namespace {

const std::string kNotOpen = "the window is not open";

// GDK reports both rectangles in application pixels, so positions and sizes are multiplied by the
// monitor's own scale: 1920x1080 at scale 2 becomes 3840x2160.
MonitorFacts monitor_facts(GdkMonitor* monitor) {
  MonitorFacts facts;
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  facts.position = {area.x * scale, area.y * scale};
  facts.size = {area.width * scale, area.height * scale};
  gdk_monitor_get_workarea(monitor, &area);
  facts.work_position = {area.x * scale, area.y * scale};
  facts.work_size = {area.width * scale, area.height * scale};
  facts.scale_factor = scale;
  // An absent or empty model leaves the name unset, so no caller sees an empty name.
  if (const char* model = gdk_monitor_get_model(monitor); model != nullptr && *model != '\0')
    facts.name = model;
  return facts;
}

// Either sign is enough: the application's dark preference, or a theme name ending in "-dark" or
// ":dark", such as "Adwaita-dark". Without default settings the answer is false.
bool dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme, nullptr);
  bool dark = prefer_dark != FALSE;
  if (theme != nullptr) {
    std::string name(theme);
    dark = dark || name.ends_with("-dark") || name.ends_with(":dark");
    // g_object_get returned a copy of the string, which belongs to the caller.
    g_free(theme);
  }
  return dark;
}

// Holds borrowed widget pointers between attach() and detach(). Outside that span they are null,
// and the calls that need them return an error or no value instead of touching a widget.
class GtkWindowDesktop final : public GtkDesktop {
 public:
  void attach(std::string label, GtkWindow* window, GtkBox* content, WebKitWebView* view,
              bool developer_tools) override {
    label_ = std::move(label);
    window_ = window;
    content_ = content;
    view_ = view;
    developer_tools_ = developer_tools;
    // This class keeps its own reference to the group, next to the one the window takes, until
    // detach() drops it.
    accelerators_ = gtk_accel_group_new();
    gtk_window_add_accel_group(window_, accelerators_);
  }
  void detach() override {
    // The bar goes first because set_window_menu() refuses to work once content_ is null. The
    // accelerator group likewise needs window_, so the pointers are cleared last. With the null
    // checks, a second detach() does nothing.
    if (window_menu_ != nullptr) (void)set_window_menu(nullptr);
    if (accelerators_ != nullptr) {
      gtk_window_remove_accel_group(window_, accelerators_);
      g_object_unref(accelerators_);
      accelerators_ = nullptr;
    }
    window_ = nullptr;
    content_ = nullptr;
    view_ = nullptr;
  }

  std::expected<WindowFacts, std::string> window() override {
    // A window that is attached but not yet realized has no GdkWindow and counts as not open too.
    GdkWindow* gdk = toplevel();
    if (gdk == nullptr) return std::unexpected(kNotOpen);
    WindowFacts facts;
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    facts.label = label_;
    const char* title = gtk_window_get_title(window_);
    // GTK returns null for a window whose title was never set, and a std::string must not be built
    // from null.
    facts.title = title != nullptr ? title : "";
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    facts.inner_position = {x * scale, y * scale};
    facts.inner_size = {gdk_window_get_width(gdk) * scale, gdk_window_get_height(gdk) * scale};
    GdkRectangle frame{};
    // The frame extents include the window manager's borders and title bar, while the origin and
    // size above cover the GdkWindow alone.
    gdk_window_get_frame_extents(gdk, &frame);
    facts.outer_position = {frame.x * scale, frame.y * scale};
    facts.outer_size = {frame.width * scale, frame.height * scale};
    facts.scale_factor = scale;
    // These flags are what the windowing system last reported, so a request just made may not show
    // in them yet.
    const GdkWindowState state = gdk_window_get_state(gdk);
    facts.fullscreen = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    facts.minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    facts.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    facts.always_on_top = (state & GDK_WINDOW_STATE_ABOVE) != 0;
    facts.focused = gtk_window_has_toplevel_focus(window_) != FALSE;
    facts.decorated = gtk_window_get_decorated(window_) != FALSE;
    facts.resizable = gtk_window_get_resizable(window_) != FALSE;
    // A normal window can be maximized when it can be resized, and always minimized.
    const bool normal = gtk_window_get_type_hint(window_) == GDK_WINDOW_TYPE_HINT_NORMAL;
    facts.maximizable = normal && facts.resizable;
    facts.minimizable = normal;
    facts.closable = gtk_window_get_deletable(window_) != FALSE;
    facts.visible = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
    facts.enabled = gtk_widget_get_sensitive(GTK_WIDGET(window_)) != FALSE;
    facts.dark = dark_theme();
    return facts;
  }

  std::vector<MonitorFacts> monitors() override {
    std::vector<MonitorFacts> all;
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
      all.push_back(monitor_facts(gdk_display_get_monitor(display, i)));
    return all;
  }

  // GDK gives null when no monitor is marked as primary; that becomes nullopt, and no other
  // monitor is picked in its place.
  std::optional<MonitorFacts> primary_monitor() override {
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (monitor == nullptr) return std::nullopt;
    return monitor_facts(monitor);
  }

  std::optional<MonitorFacts> window_monitor() override {
    GdkWindow* gdk = toplevel();
    if (gdk == nullptr) return std::nullopt;
    GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(), gdk);
    if (monitor == nullptr) return std::nullopt;
    return monitor_facts(monitor);
  }

  std::expected<Point, std::string> cursor_position() override {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return std::unexpected(std::string("this display has no pointer"));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // The pointer can be read without a window; the scale is then taken as 1 and the position
    // stays in GDK's units.
    const int scale = window_ != nullptr ? gtk_widget_get_scale_factor(GTK_WIDGET(window_)) : 1;
    return Point{x * scale, y * scale};
  }

  std::expected<void, std::string> toggle_maximize() override {
    if (window_ == nullptr) return std::unexpected(kNotOpen);
    // GTK only asks the window manager for the change, so success here means the request was made,
    // not that the window already has its new size.
    if (gtk_window_is_maximized(window_))
      gtk_window_unmaximize(window_);
    else
      gtk_window_maximize(window_);
    return {};
  }

  std::expected<Point, std::string> webview_position() override {
    if (view_ == nullptr) return std::unexpected(kNotOpen);
    int x = 0, y = 0;
    // Maps the view's own top left corner (0, 0) into the window. A view 30 units below the
    // window's top gives y = 60 at scale 2.
    gtk_widget_translate_coordinates(GTK_WIDGET(view_), GTK_WIDGET(window_), 0, 0, &x, &y);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    return Point{x * scale, y * scale};
  }

  std::expected<Extent, std::string> webview_size() override {
    if (view_ == nullptr) return std::unexpected(kNotOpen);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(view_));
    return Extent{gtk_widget_get_allocated_width(GTK_WIDGET(view_)) * scale,
                  gtk_widget_get_allocated_height(GTK_WIDGET(view_)) * scale};
  }

  std::unique_ptr<MenuNode> make_menu_node(MenuNodeOptions options) override {
    return std::make_unique<GtkMenuNode>(std::move(options), accelerators_, view_);
  }

  std::expected<void, std::string> popup_menu(MenuNode& node, std::optional<Point> at) override {
    // The cast is unchecked: it holds only for nodes that came from make_menu_node().
    auto& menu = static_cast<GtkMenuNode&>(node);
    if (toplevel() == nullptr) return std::unexpected(kNotOpen);
    if (menu.menu() == nullptr) return std::unexpected(std::string("only a menu pops up"));
    if (&menu == window_menu_)
      return std::unexpected(std::string("the menu is the window's menu bar"));
    if (at) {
      // The menu's top left corner is anchored to the top left of a 1x1 rectangle. `at` is passed
      // on unscaled because GTK expects its own units here, unlike the physical pixels returned
      // elsewhere in this class.
      GdkRectangle rect{at->x, at->y, 1, 1};
      gtk_menu_popup_at_rect(menu.menu(), toplevel(), &rect, GDK_GRAVITY_NORTH_WEST,
                             GDK_GRAVITY_NORTH_WEST, nullptr);
    } else {
      // With no event given, GTK uses the one being handled to find the pointer.
      gtk_menu_popup_at_pointer(menu.menu(), nullptr);
    }
    return {};
  }

  // Both checks run before the old bar is touched, so a refused call leaves the current menu bar
  // in place. Null stays null through the cast and only takes the bar down.
  std::expected<void, std::string> set_window_menu(MenuNode* node) override {
    if (content_ == nullptr) return std::unexpected(kNotOpen);
    auto* menu = static_cast<GtkMenuNode*>(node);
    if (menu != nullptr && menu->kind() != MenuNodeKind::menu)
      return std::unexpected(std::string("only a menu can be the window's menu bar"));
    if (window_menu_ != nullptr) {
      // The old menu lets go of the bar while the widget still exists; only then is the bar
      // destroyed. Setting the current menu again also passes through here and gets a new bar.
      window_menu_->show_in_bar(nullptr);
      gtk_widget_destroy(menu_bar_);
      window_menu_ = nullptr;
      menu_bar_ = nullptr;
    }
    if (menu != nullptr) {
      menu_bar_ = gtk_menu_bar_new();
      menu->show_in_bar(GTK_MENU_SHELL(menu_bar_));
      // The box takes over the new widget's floating reference, so gtk_widget_destroy() is all the
      // cleanup the bar needs.
      gtk_box_pack_start(content_, menu_bar_, FALSE, FALSE, 0);
      // GTK 3 widgets start hidden; without this the bar would take no space.
      gtk_widget_show_all(menu_bar_);
      window_menu_ = menu;
    }
    return {};
  }

  bool has_status_area() override { return status_area_present(); }
  std::unique_ptr<TrayIcon> make_tray_icon(TrayIconOptions options) override {
    return make_gtk_tray_icon(std::move(options));
  }

  std::expected<void, std::string> toggle_developer_tools() override {
    // Tested before the view, so a build without the tools gives this reason even when no window
    // is attached.
    if (!developer_tools_) return std::unexpected(std::string("this build has no developer tools"));
    if (view_ == nullptr) return std::unexpected(kNotOpen);
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
    if (inspector_open_)
      webkit_web_inspector_close(inspector);
    else
      webkit_web_inspector_show(inspector);
    inspector_open_ = !inspector_open_;
    return {};
  }

 private:
  // Null both when no window is attached and when the attached one is not realized.
  GdkWindow* toplevel() const {
    return window_ != nullptr ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  }

  std::string label_;
  // Borrowed from the shell, not referenced here, so they must not be used after detach().
  GtkWindow* window_ = nullptr;
  GtkBox* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool developer_tools_ = false;
  bool inspector_open_ = false;
  // Owned, unlike the widgets above; null outside attach() and detach().
  GtkAccelGroup* accelerators_ = nullptr;
  GtkMenuNode* window_menu_ = nullptr;  // the menu shown as the bar; its owner clears it
  // Set and cleared together with window_menu_; the widget belongs to content_.
  GtkWidget* menu_bar_ = nullptr;
};

}  // namespace

// The object starts unattached: calls that need the window fail until attach() runs.
std::shared_ptr<GtkDesktop> make_gtk_desktop() {
  return std::make_shared<GtkWindowDesktop>();
}

}  // namespace vantrel::shell
