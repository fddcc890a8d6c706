// webkit-probe DIST DATA: a bare WebKitGTK window, the baseline of the start-up
// benchmark. It shows the interface files of DIST through a custom scheme registered
// as the desktop program registers its own (secure, CORS-enabled, local), with browser
// storage under DATA, in a window of the program's size; and nothing else: no command
// bridge, no database, no permission list.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

const char* dist = nullptr;

const char* content_type(const std::string& path) {
  struct Kind {
    const char* ending;
    const char* type;
  };
  static const Kind kinds[] = {
      {".html", "text/html"},  {".js", "text/javascript"}, {".css", "text/css"},
      {".svg", "image/svg+xml"}, {".png", "image/png"},    {".woff2", "font/woff2"},
      {".woff", "font/woff"},  {".json", "application/json"}, {".ico", "image/x-icon"},
  };
  for (const auto& kind : kinds)
    if (path.ends_with(kind.ending)) return kind.type;
  return "application/octet-stream";
}

// Serves DIST's file for the request's path; any other path gets index.html, as a
// single-page interface expects.
void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/" || path.find("..") != std::string::npos) path = "/index.html";
  gchar* body = nullptr;
  gsize size = 0;
  if (!g_file_get_contents((std::string(dist) + path).c_str(), &body, &size, nullptr)) {
    path = "/index.html";
    g_file_get_contents((std::string(dist) + path).c_str(), &body, &size, nullptr);
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(body, static_cast<gssize>(size), g_free);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_content_type(response, content_type(path));
  // Module scripts are fetched in CORS mode, so the page's own origin must be allowed.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "vantrel://localhost");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: webkit-probe DIST DATA\n");
    return 2;
  }
  dist = argv[1];
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "webkit-probe: cannot open the display\n");
    return 1;
  }
  std::string data = std::string(argv[2]) + "/data";
  std::string cache = std::string(argv[2]) + "/cache";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_register_uri_scheme(context, "vantrel", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "vantrel");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "vantrel");
  webkit_security_manager_register_uri_scheme_as_local(security, "vantrel");

  GtkWidget* view = webkit_web_view_new_with_context(context);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Vantrel probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 1400, 800);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "vantrel://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
