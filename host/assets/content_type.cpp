/*
 * Chooses a content type by comparing leading bytes with known signatures, then looking for
 * markup, and last by the path's extension. content_type_for joins these steps, and its extension
 * lookup has a default, so it always produces a type.
 */
#include "assets/content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vantrel::host::assets {
namespace {

bool starts_with(std::span<const unsigned char> bytes, std::string_view prefix,
                 std::size_t offset = 0) {
  // Checked first so that the comparison cannot run past the end of short input.
  if (bytes.size() < offset + prefix.size()) return false;
  // The cast matters where char is signed: '\x89' would be -119 there and never equal the byte
  // 137.
  return std::equal(prefix.begin(), prefix.end(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

// Case-insensitive prefix test after leading white space, for markup.
bool starts_with_markup(std::span<const unsigned char> bytes, std::string_view prefix) {
  // i stops at the size at most, so the subtraction below cannot wrap. Only the input is lowered,
  // so `prefix` must be given in lower case.
  std::size_t i = 0;
  while (i < bytes.size() && std::isspace(bytes[i]) != 0) ++i;
  if (bytes.size() - i < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (std::tolower(bytes[i + k]) != prefix[k]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string_view> sniff_content_type(std::span<const unsigned char> bytes) {
  using namespace std::string_view_literals;
  struct Signature {
    std::string_view magic;
    std::size_t offset;
    std::string_view type;
  };
  // The sv suffix keeps zero bytes inside a signature; a plain C string would end at the first
  // one. The "asm" literal stands apart because \x00a would be read as one hex escape.
  static const std::array<Signature, 14> signatures{{
      {"\x89PNG\r\n\x1a\n"sv, 0, "image/png"},
      {"\xff\xd8\xff"sv, 0, "image/jpeg"},
      {"GIF87a"sv, 0, "image/gif"},
      {"GIF89a"sv, 0, "image/gif"},
      {"WEBP"sv, 8, "image/webp"},
      {"\x00\x00\x01\x00"sv, 0, "image/vnd.microsoft.icon"},
      {"wOFF"sv, 0, "application/font-woff"},
      {"wOF2"sv, 0, "application/font-woff"},
      {"\x00\x01\x00\x00\x00"sv, 0, "application/font-sfnt"},
      {"OTTO"sv, 0, "application/font-sfnt"},
      {"%PDF-"sv, 0, "application/pdf"},
      {"PK\x03\x04"sv, 0, "application/zip"},
      {"\x1f\x8b\x08"sv, 0, "application/gzip"},
      {"\x00"
       "asm"sv,
       0, "application/wasm"},
  }};
  for (const auto& signature : signatures) {
    // WebP needs two marks: "RIFF" at 0 and, after a four-byte length, "WEBP" at 8. Other RIFF
    // files fail the second test.
    if (signature.type == "image/webp" && !starts_with(bytes, "RIFF")) continue;
    if (starts_with(bytes, signature.magic, signature.offset)) return signature.type;
  }
  if (starts_with_markup(bytes, "<!doctype html") || starts_with_markup(bytes, "<html")) {
    return "text/html";
  }
  if (starts_with_markup(bytes, "<?xml")) return "text/xml";
  return std::nullopt;
}

std::string_view content_type_by_extension(std::string_view path) {
  static const std::array<std::pair<std::string_view, std::string_view>, 16> types{{
      {"bin", "application/octet-stream"},
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"ico", "image/vnd.microsoft.icon"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"mp4", "video/mp4"},
      {"rtf", "application/rtf"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return "text/html";
  // Case-sensitive, and only the last dot counts: "a.min.js" gives "js", while "A.CSS" matches
  // nothing and becomes text/html.
  auto extension = path.substr(dot + 1);
  for (const auto& [ext, type] : types) {
    if (ext == extension) return type;
  }
  return "text/html";
}

std::string content_type_for(std::string_view path, std::span<const unsigned char> bytes) {
  // An SVG file may open with an XML declaration, which sniffing would report as text/xml, so the
  // extension decides.
  if (!path.ends_with(".svg")) {
    auto sniffed = sniff_content_type(bytes);
    if (sniffed && *sniffed != "text/plain") return std::string{*sniffed};
  }
  return std::string{content_type_by_extension(path)};
}

}  // namespace vantrel::host::assets
