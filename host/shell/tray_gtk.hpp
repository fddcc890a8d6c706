#pragma once

// The GTK side of shell::TrayIcon: a GtkStatusIcon, which the X11 status area embeds.

#include <memory>

#include "shell/tray.hpp"

namespace vantrel::shell {

bool status_area_present();
std::unique_ptr<TrayIcon> make_gtk_tray_icon(TrayIconOptions options);

}  // namespace vantrel::shell
