/*
 * Turns a request URL into a response from the asset table. serve strips the query, fragment and
 * origin, decodes the path, tries a series of fallback names, and labels the bytes found with a
 * content type.
 */
#include "assets/serve.hpp"

#include "assets/content_type.hpp"
#include "vantrel/utf8.hpp"

namespace vantrel::host::assets {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An incomplete or non-hex escape such as "%4" or "%zz" is kept as written.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  // Converted only once all bytes are gathered, since one character can span several escapes, as
  // in "%C3%A9".
  return utf8_lossy(bytes);
}

Response serve(const AssetTable& table, std::string_view request_url, std::string_view app_origin,
               const Log& log) {
  auto say = [&](LogLevel level, const std::string& line) {
    if (log) log(level, line);
  };
  auto cut = request_url.find_first_of("?#");
  std::string_view address = request_url.substr(0, cut);
  // An address that does not begin with the origin yields an empty path and so gets index.html.
  std::string_view raw_path =
      address.starts_with(app_origin) ? address.substr(app_origin.size()) : std::string_view{};
  if (raw_path.ends_with('/')) raw_path.remove_suffix(1);
  std::string path = percent_decode(raw_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.starts_with('/')) {
    path.erase(0, 1);
  }

  // For "about" the names tried are about, about.html, about/index.html and index.html. An entry
  // that fails to decode counts as not found.
  auto bytes = table.get(path);
  if (!bytes) {
    say(LogLevel::debug, "Asset `" + path + "` not found; fallback to " + path + ".html");
    bytes = table.get(path + ".html");
  }
  if (!bytes) {
    say(LogLevel::debug, "Asset `" + path + "` not found; fallback to " + path + "/index.html");
    bytes = table.get(path + "/index.html");
  }
  if (!bytes) {
    say(LogLevel::debug, "Asset `" + path + "` not found; fallback to index.html");
    bytes = table.get("index.html");
  }

  Response response;
  if (!bytes) {
    const std::string text = "asset not found: " + path;
    say(LogLevel::error, text);
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"},
                        {"Access-Control-Allow-Origin", std::string{app_origin}}};
    response.body.assign(text.begin(), text.end());
    return response;
  }
  // The type follows the requested path even when a fallback supplied the bytes; "about" has no
  // dot, so its default is text/html. This must read the bytes before they are moved into the
  // body.
  response.headers = {{"Access-Control-Allow-Origin", std::string{app_origin}},
                      {"Content-Type", content_type_for(path, *bytes)}};
  response.body = std::move(*bytes);
  return response;
}

}  // namespace vantrel::host::assets
