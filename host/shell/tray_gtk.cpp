// Tray icons through GtkStatusIcon. The toolkit marks it deprecated in favour of
// desktop-specific services, but it is what speaks the X11 status-area protocol.

#include "shell/tray_gtk.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

#include "shell/menu_gtk.hpp"

// Covers the whole class, since nearly every method calls the deprecated GtkStatusIcon functions;
// the matching end is at the bottom.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace vantrel::shell {
namespace {

// Owns one GtkStatusIcon and turns its two signals into the click callback and the menu. The menu
// itself is only borrowed.
class GtkTray final : public TrayIcon {
 public:
  // The setters run even for absent options, so the fallback icon and empty texts are in place
  // before the icon is shown.
  explicit GtkTray(TrayIconOptions options)
      : icon_(gtk_status_icon_new()), on_click_(std::move(options.on_click)) {
    set_icon(options.icon);
    set_tooltip(options.tooltip);
    set_title(options.title);
    g_signal_connect(icon_, "activate", G_CALLBACK(&GtkTray::on_activate), this);
    g_signal_connect(icon_, "popup-menu", G_CALLBACK(&GtkTray::on_popup), this);
    gtk_status_icon_set_visible(icon_, TRUE);
  }
  ~GtkTray() override {
    // The signals carry `this`; cut them before the icon can outlive it.
    g_signal_handlers_disconnect_by_data(icon_, this);
    // Dropping our reference need not destroy the icon if another holder remains, so it is hidden
    // first.
    gtk_status_icon_set_visible(icon_, FALSE);
    g_object_unref(icon_);
  }
  GtkTray(const GtkTray&) = delete;
  GtkTray& operator=(const GtkTray&) = delete;

  void set_icon(const std::optional<RgbaImage>& icon) override {
    if (!icon) {
      gtk_status_icon_set_from_icon_name(icon_, "application-x-executable");
      return;
    }
    // g_bytes_new copies the pixels, so the caller's image may go away after this call.
    GBytes* bytes = g_bytes_new(icon->rgba.data(), icon->rgba.size());
    // Four bytes a pixel with no row padding: an icon 32 wide has rows of 128 bytes, and `rgba`
    // must hold width * height * 4 bytes.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon->width,
                                                  icon->height, icon->width * 4);
    // The pixbuf keeps its own reference to the bytes, and the status icon its own to the pixbuf,
    // so both local ones are dropped.
    g_bytes_unref(bytes);
    gtk_status_icon_set_from_pixbuf(icon_, pixbuf);
    g_object_unref(pixbuf);
  }
  void set_tooltip(const std::optional<std::string>& tooltip) override {
    gtk_status_icon_set_tooltip_text(icon_, tooltip ? tooltip->c_str() : nullptr);
  }
  void set_title(const std::optional<std::string>& title) override {
    gtk_status_icon_set_title(icon_, title ? title->c_str() : "");
  }
  void set_visible(bool visible) override { gtk_status_icon_set_visible(icon_, visible); }
  void set_menu(MenuNode* menu, bool on_left_click) override {
    // The cast is unchecked: the node must be a GtkMenuNode. Only its GtkMenu pointer is kept,
    // which is why the menu must outlive its use.
    menu_ = menu != nullptr ? static_cast<GtkMenuNode*>(menu)->menu() : nullptr;
    menu_on_left_ = on_left_click;
  }

 private:
  static void on_activate(GtkStatusIcon*, gpointer self) {
    auto* tray = static_cast<GtkTray*>(self);
    // A null event makes GTK use the event being handled now. The click is reported below whether
    // or not a menu opens.
    if (tray->menu_ != nullptr && tray->menu_on_left_)
      gtk_menu_popup_at_pointer(tray->menu_, nullptr);
    if (tray->on_click_) tray->on_click_("Left");
  }
  static void on_popup(GtkStatusIcon*, guint, guint, gpointer self) {
    auto* tray = static_cast<GtkTray*>(self);
    if (tray->menu_ != nullptr) gtk_menu_popup_at_pointer(tray->menu_, nullptr);
    if (tray->on_click_) tray->on_click_("Right");
  }

  GtkStatusIcon* icon_;
  std::function<void(const std::string&)> on_click_;
  GtkMenu* menu_ = nullptr;
  bool menu_on_left_ = false;
};

}  // namespace

// A status area announces itself by owning the X selection named after its screen,
// "_NET_SYSTEM_TRAY_S0" for screen 0. No owner means nothing would embed the icon.
bool status_area_present() {
  GdkDisplay* display = gdk_display_get_default();
  // Without a display, or on one that is not X11 such as Wayland, the Xlib calls below cannot be
  // used.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string name =
      "_NET_SYSTEM_TRAY_S" +
      std::to_string(gdk_x11_screen_get_screen_number(gdk_display_get_default_screen(display)));
  Atom selection = XInternAtom(x, name.c_str(), False);
  return XGetSelectionOwner(x, selection) != None;
}

std::unique_ptr<TrayIcon> make_gtk_tray_icon(TrayIconOptions options) {
  return std::make_unique<GtkTray>(std::move(options));
}

}  // namespace vantrel::shell

G_GNUC_END_IGNORE_DEPRECATIONS
