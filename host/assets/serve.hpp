#pragma once

// Answering a request of the app's own origin from the embedded files. Platform-
// neutral: the window shell's scheme handler and the test host both call it.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"

namespace vantrel::host::assets {

enum class LogLevel { debug, error };

using Log = std::function<void(LogLevel, std::string_view)>;

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // in this order
  std::vector<unsigned char> body;
};

// Serves `request_url` (a full address, e.g. "vantrel://localhost/assets/a.js?x#y"):
// the path after `app_origin` is cut at "?" / "#", stripped of one trailing "/",
// percent-decoded and looked up, falling back to PATH.html, PATH/index.html and
// index.html, each fallback announced on `log` at debug level. Content type by
// signature or extension of the requested path; Access-Control-Allow-Origin names
// `app_origin`. Only when index.html itself is missing: status 500 with the error text.
Response serve(const AssetTable& table, std::string_view request_url, std::string_view app_origin,
               const Log& log = {});

// Percent-decodes `text`; the result is read as UTF-8 with invalid sequences replaced
// by U+FFFD. A "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}  // namespace vantrel::host::assets
