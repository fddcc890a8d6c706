#pragma once

// The address the window first loads, from the configured page of the app's own files.

#include <string>
#include <string_view>

namespace vantrel::shell {

// "index.html" (or nothing) is the app's root page, so the interface starts at "/" and its
// client-side routes see the root path; any other page is loaded under its own path.
std::string start_address(std::string_view scheme, std::string_view page);

}  // namespace vantrel::shell
