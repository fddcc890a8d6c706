#pragma once

// Naming a served file's content type: by its first bytes where they have a known
// signature, else by the extension of the requested path.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::host::assets {

// The type recognised from the bytes' signature, or nothing.
std::optional<std::string_view> sniff_content_type(std::span<const unsigned char> bytes);

// The type for the text after the last "." of `path` ("text/html" when unknown).
std::string_view content_type_by_extension(std::string_view path);

// Signature first (a recognised type other than text/plain wins), unless the path ends
// in ".svg"; otherwise the extension table.
std::string content_type_for(std::string_view path, std::span<const unsigned char> bytes);

}  // namespace vantrel::host::assets
