// vantrel-test-drag-source ADDRESS X Y: a window at X, Y that offers ADDRESS for dragging
// the way a browser's link does (an address list, the Netscape form and text). Test-only.
// Prints "DRAG-SOURCE-READY" once it shows; then, for a drag, "DRAG-BEGIN",
// "DRAG-ACCEPTED" when the window under the pointer says it would take the drop,
// "DRAG-FAILED" when no window took it, and "DRAG-END" when the drag is over. The toolkit
// drops only onto a window that has said so.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string address;

enum Target : guint { uri_list, netscape_url, text };

void give_data(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint target, guint, gpointer) {
  if (target == uri_list) {
    const gchar* uris[] = {address.c_str(), nullptr};
    gtk_selection_data_set_uris(data, const_cast<gchar**>(uris));
  } else if (target == netscape_url) {
    std::string both = address + "\n" + address;
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(both.data()),
                           static_cast<gint>(both.size()));
  } else {
    gtk_selection_data_set_text(data, address.c_str(), -1);
  }
}

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: vantrel-test-drag-source ADDRESS X Y\n");
    return 2;
  }
  address = argv[1];
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
  gtk_window_move(GTK_WINDOW(window), std::atoi(argv[2]), std::atoi(argv[3]));
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("a link"));
  gtk_container_add(GTK_CONTAINER(window), box);

  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, uri_list);
  gtk_target_list_add(targets, gdk_atom_intern_static_string("_NETSCAPE_URL"), 0, netscape_url);
  gtk_target_list_add_text_targets(targets, text);
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, nullptr, 0,
                      static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK));
  gtk_drag_source_set_target_list(box, targets);
  gtk_target_list_unref(targets);

  g_signal_connect(box, "drag-data-get", G_CALLBACK(give_data), nullptr);
  g_signal_connect(box, "drag-failed",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkDragResult, gpointer) {
                     say("DRAG-FAILED");
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(
      box, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext* context, gpointer) {
        say("DRAG-BEGIN");
        g_signal_connect(context, "action-changed",
                         G_CALLBACK(+[](GdkDragContext*, GdkDragAction action, gpointer) {
                           if (action != 0) say("DRAG-ACCEPTED");
                         }),
                         nullptr);
      }),
      nullptr);
  g_signal_connect(box, "drag-end",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { say("DRAG-END"); }),
                   nullptr);
  g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) {
                     say("DRAG-SOURCE-READY");
                     return FALSE;
                   }),
                   nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
