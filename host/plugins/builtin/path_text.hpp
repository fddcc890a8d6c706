#pragma once

// Path texts with this platform's meaning ("/" separated, "/" at the start is absolute).
// Pure: nothing here looks at the file system.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::builtin::path_text {

std::expected<std::string, std::string> basename(std::string_view path,
                                                 std::optional<std::string_view> suffix);
std::expected<std::string, std::string> dirname(std::string_view path);
std::expected<std::string, std::string> extname(std::string_view path);
bool is_absolute(std::string_view path);
std::string join(const std::vector<std::string>& parts);
std::string normalize(std::string_view path);
// The parts joined onto `base` (a later absolute part starts afresh), normalized.
std::string resolve(std::string_view base, const std::vector<std::string>& parts);

}  // namespace vantrel::builtin::path_text
