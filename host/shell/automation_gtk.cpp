// WebDriver automation of the window, compiled in only with VANTREL_WEBDRIVER.

#include "shell/automation_gtk.hpp"

namespace vantrel::shell {

namespace {
// WebKitWebDriver starts the program with the address of its inspector connection here.
constexpr const char* kInspectorServer = "WEBKIT_INSPECTOR_SERVER";
constexpr const char* kInspectorHttpServer = "WEBKIT_INSPECTOR_HTTP_SERVER";
}  // namespace

#ifdef VANTREL_WEBDRIVER

namespace {

struct Handover {
  WebKitWebView* view;
  bool handed = false;
};

// The window has one web view: the first browsing context the session asks for is it;
// the session gets no second one.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* handover = static_cast<Handover*>(data);
  if (handover->handed) return nullptr;
  handover->handed = true;
  return handover->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "vantrel");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

}  // namespace

bool started_by_driver() {
  return g_getenv(kInspectorServer) != nullptr;
}

void hand_view_to_driver(WebKitWebContext* context, WebKitWebView* view) {
  if (!started_by_driver()) return;
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Lives as long as the context: a session may start at any time.
  g_signal_connect_data(
      context, "automation-started", G_CALLBACK(on_automation_started), new Handover{view},
      [](gpointer data, GClosure*) { delete static_cast<Handover*>(data); }, GConnectFlags{});
}

#else

bool started_by_driver() {
  return false;
}

void hand_view_to_driver(WebKitWebContext*, WebKitWebView*) {}

#endif

void close_remote_inspection() {
  if (started_by_driver()) return;
  g_unsetenv(kInspectorServer);
  g_unsetenv(kInspectorHttpServer);
}

}  // namespace vantrel::shell
