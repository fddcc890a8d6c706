// The desktop program `vantrel`.

#include "app/desktop.hpp"
#include "assets/embedded.hpp"
#include "process/spawn.hpp"

int main(int argc, char** argv) {
  vantrel::app::DesktopOptions options;
  options.assets = &vantrel::host::assets::embedded_assets();
  options.program = vantrel::process::current_program(argc, argv);
  options.restart_launcher = vantrel::process::spawn_detached;
  options.open_launcher = vantrel::process::spawn_detached;
  // Installers are Windows programs; this platform answers that it cannot install.
  return vantrel::app::run_desktop(std::move(options));
}
