#pragma once

// Menu accelerators as pages write them ("CmdOrCtrl+Shift+S", "Alt+F4", "Ctrl+Plus"),
// turned into the toolkit's notation ("<Control><Shift>s").

#include <expected>
#include <string>
#include <string_view>

namespace vantrel::builtin {

std::expected<std::string, std::string> toolkit_accelerator(std::string_view accelerator);

}  // namespace vantrel::builtin
