/*
 * Strips every leading slash before comparing, so "/index.html" gives the bare origin just as
 * "index.html" does.
 */
#include "shell/start_address.hpp"

namespace vantrel::shell {

std::string start_address(std::string_view scheme, std::string_view page) {
  while (page.starts_with('/')) page.remove_prefix(1);
  std::string origin = std::string(scheme) + "://localhost/";
  if (page.empty() || page == "index.html") return origin;
  return origin + std::string(page);
}

}  // namespace vantrel::shell
