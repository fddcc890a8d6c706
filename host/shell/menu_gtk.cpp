// Native menus through GTK.

#include "shell/menu_gtk.hpp"

#include <utility>
#include <vector>

namespace vantrel::shell {
namespace {

// Builds the GTK widgets behind one menu node and applies later changes to them. The constructor
// picks the widget by kind and gives items a box with their label and optional icon. Choosing an
// item other than a submenu goes through a heap-held activation, which runs the web view's editing
// command first and then the caller's callback. Children go into the current shell, which is the
// node's own menu until `show_in_bar` moves them to a bar; `insert` and `remove` follow that
// choice.
struct Activation {
  std::function<void()> run;
  WebKitWebView* view;  // editing items; not owned
  // Null for kinds that edit nothing; otherwise a WebKit string constant, so it is never freed.
  const char* editing_command;
};

void on_activate(GtkMenuItem*, gpointer data) {
  auto* activation = static_cast<Activation*>(data);
  if (activation->editing_command != nullptr && activation->view != nullptr)
    webkit_web_view_execute_editing_command(activation->view, activation->editing_command);
  if (activation->run) activation->run();
}

// GTK calls this when the signal's closure goes, so the activation lasts as long as the handler,
// even if the item outlives its node.
void free_activation(gpointer data, GClosure*) {
  delete static_cast<Activation*>(data);
}

const char* editing_command(MenuNodeKind kind) {
  switch (kind) {
    case MenuNodeKind::undo: return WEBKIT_EDITING_COMMAND_UNDO;
    case MenuNodeKind::redo: return WEBKIT_EDITING_COMMAND_REDO;
    case MenuNodeKind::cut: return WEBKIT_EDITING_COMMAND_CUT;
    case MenuNodeKind::copy: return WEBKIT_EDITING_COMMAND_COPY;
    case MenuNodeKind::paste: return WEBKIT_EDITING_COMMAND_PASTE;
    case MenuNodeKind::select_all: return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default: return nullptr;
  }
}

// The caller owns the result. `g_bytes_new` copies the pixels, so the image may go away
// afterwards. Rows are packed at four bytes a pixel: a width of 16 gives a stride of 64.
GdkPixbuf* pixbuf_of(const RgbaImage& image) {
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                                image.height, image.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

// Moves every child of `from` to the end of `to`.
void move_children(GtkMenuShell* from, GtkMenuShell* to) {
  // The list is a copy, so removing children does not disturb the walk.
  GList* children = gtk_container_get_children(GTK_CONTAINER(from));
  for (GList* it = children; it != nullptr; it = it->next) {
    auto* child = GTK_WIDGET(it->data);
    // Removal drops the container's reference, which may be the last one; ours carries the child
    // across to `to`.
    g_object_ref(child);
    gtk_container_remove(GTK_CONTAINER(from), child);
    gtk_menu_shell_append(to, child);
    g_object_unref(child);
  }
  g_list_free(children);
}

}  // namespace

GtkMenuNode::GtkMenuNode(MenuNodeOptions options, GtkAccelGroup* accelerators, WebKitWebView* view)
    : kind_(options.kind), accelerators_(accelerators) {
  switch (kind_) {
    case MenuNodeKind::menu:
      widget_ = gtk_menu_new();
      menu_ = GTK_MENU(widget_);
      break;
    case MenuNodeKind::separator: widget_ = gtk_separator_menu_item_new(); break;
    case MenuNodeKind::check: widget_ = gtk_check_menu_item_new(); break;
    default: widget_ = gtk_menu_item_new(); break;
  }
  // New widgets start with a floating reference. Sinking it makes it ours, so the widget survives
  // being taken out of a menu.
  g_object_ref_sink(widget_);
  shell_ = menu_ != nullptr ? GTK_MENU_SHELL(menu_) : nullptr;
  if (kind_ != MenuNodeKind::menu && kind_ != MenuNodeKind::separator) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    if (kind_ == MenuNodeKind::icon) {
      image_ = gtk_image_new();
      gtk_box_pack_start(GTK_BOX(box), image_, FALSE, FALSE, 0);
    }
    label_ = gtk_accel_label_new("");
    gtk_label_set_xalign(GTK_LABEL(label_), 0);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label_), widget_);
    gtk_box_pack_start(GTK_BOX(box), label_, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(widget_), box);
    // Needs the label and image made above: both setters do nothing while those are null.
    set_text(options.text);
    set_icon(options.icon);
    if (kind_ == MenuNodeKind::submenu) {
      menu_ = GTK_MENU(gtk_menu_new());
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget_), GTK_WIDGET(menu_));
      shell_ = GTK_MENU_SHELL(menu_);
    } else {
      auto* activation =
          new Activation{std::move(options.on_activate), view, editing_command(kind_)};
      g_signal_connect_data(widget_, "activate", G_CALLBACK(on_activate), activation,
                            free_activation, GConnectFlags{});
    }
  }
  if (kind_ == MenuNodeKind::check) set_checked(options.checked);
  set_enabled(options.enabled);
  gtk_widget_show_all(widget_);
}

GtkMenuNode::~GtkMenuNode() {
  // The item may live on inside a menu, and its shortcut would stay bound in the window's group.
  set_accelerator(std::nullopt);
  // A menu is a toplevel of its own, kept alive by the toolkit until destroyed; an item
  // still inside a menu lives on with it, one outside goes with our reference.
  if (kind_ == MenuNodeKind::menu) gtk_widget_destroy(widget_);
  g_object_unref(widget_);
}

void GtkMenuNode::insert(MenuNode& child, std::size_t position) {
  auto& item = static_cast<GtkMenuNode&>(child);
  if (shell_ == nullptr) return;
  gtk_menu_shell_insert(shell_, item.widget_, static_cast<gint>(position));
}

void GtkMenuNode::remove(MenuNode& child) {
  auto& item = static_cast<GtkMenuNode&>(child);
  // After `show_in_bar` the parent is the bar, not the menu. An item that sits elsewhere is left
  // alone.
  if (shell_ != nullptr && gtk_widget_get_parent(item.widget_) == GTK_WIDGET(shell_))
    gtk_container_remove(GTK_CONTAINER(shell_), item.widget_);
}

void GtkMenuNode::set_text(const std::string& text) {
  if (label_ != nullptr) gtk_label_set_text(GTK_LABEL(label_), text.c_str());
}

void GtkMenuNode::set_enabled(bool enabled) {
  if (kind_ != MenuNodeKind::menu) gtk_widget_set_sensitive(widget_, enabled);
}

bool GtkMenuNode::checked() const {
  return kind_ == MenuNodeKind::check &&
         gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget_)) != FALSE;
}

void GtkMenuNode::set_checked(bool checked) {
  if (kind_ == MenuNodeKind::check)
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget_), checked);
}

bool GtkMenuNode::set_accelerator(const std::optional<std::string>& accelerator) {
  // Menus and separators have no label to show a shortcut: clearing succeeds, setting fails.
  if (label_ == nullptr) return !accelerator;
  guint key = 0;
  GdkModifierType mods{};
  if (accelerator) {
    gtk_accelerator_parse(accelerator->c_str(), &key, &mods);
    // Returns before the old shortcut is touched: if Ctrl+S is set and the new text does not
    // parse, Ctrl+S keeps working. Clearing also leaves the key at 0 but goes on to the removal
    // below.
    if (key == 0) return false;
  }
  if (accel_key_ != 0 && accelerators_ != nullptr)
    gtk_widget_remove_accelerator(widget_, accelerators_, accel_key_, accel_mods_);
  accel_key_ = key;
  accel_mods_ = mods;
  // The shortcut emits the same signal as a click, so both end in `on_activate`.
  if (key != 0 && accelerators_ != nullptr)
    gtk_widget_add_accelerator(widget_, "activate", accelerators_, key, mods, GTK_ACCEL_VISIBLE);
  // Set by hand, so the label shows the shortcut even when there is no group to bind it in.
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label_), key, mods);
  return true;
}

void GtkMenuNode::set_icon(const std::optional<RgbaImage>& icon) {
  if (image_ == nullptr) return;
  if (!icon) {
    gtk_image_clear(GTK_IMAGE(image_));
    return;
  }
  GdkPixbuf* pixbuf = pixbuf_of(*icon);
  gtk_image_set_from_pixbuf(GTK_IMAGE(image_), pixbuf);
  // The image widget holds its own reference.
  g_object_unref(pixbuf);
}

void GtkMenuNode::show_in_bar(GtkMenuShell* bar) {
  if (menu_ == nullptr) return;
  GtkMenuShell* target = bar != nullptr ? bar : GTK_MENU_SHELL(menu_);
  // Already there, so a repeated call leaves the order of the children as it is.
  if (target == shell_) return;
  move_children(shell_, target);
  shell_ = target;
}

}  // namespace vantrel::shell
