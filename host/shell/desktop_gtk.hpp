#pragma once

// The GTK side of shell::Desktop; used by shell_gtk.cpp, which attaches the window while
// run() shows it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "shell/desktop.hpp"

namespace vantrel::shell {

class GtkDesktop : public Desktop {
 public:
  // The widgets are owned by the shell; detach() comes before they go.
  virtual void attach(std::string label, GtkWindow* window, GtkBox* content, WebKitWebView* view,
                      bool developer_tools) = 0;
  virtual void detach() = 0;
};

std::shared_ptr<GtkDesktop> make_gtk_desktop();

}  // namespace vantrel::shell
