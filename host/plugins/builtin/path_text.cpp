/*
 * Splits, joins and normalizes path texts. basename and extname start from last_part, and dirname
 * cuts at the last separator; all three drop closing separators first, so "/home/ana/" reads as
 * "/home/ana". join and resolve leave the rule for absolute parts to std::filesystem::path, and
 * resolve finishes through normalize. A part that does not exist is a failure text that quotes the
 * path as it was given.
 */
#include "builtin/path_text.hpp"

#include <filesystem>

namespace vantrel::builtin::path_text {
namespace {

// The path without separators at its end ("/" stays "/").
std::string_view trimmed(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Empty when nothing follows the root: "//" trims to "/" and so has no last part, like "" itself.
std::string_view last_part(std::string_view path) {
  path = trimmed(path);
  if (path == "/") return {};
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string quoted(std::string_view path) {
  return "`" + std::string(path) + "`";
}

}  // namespace

std::expected<std::string, std::string> basename(std::string_view path,
                                                 std::optional<std::string_view> suffix) {
  auto name = last_part(path);
  if (name.empty() || name == "." || name == "..")
    return std::unexpected("path " + quoted(path) + " has no file name");
  // The strict size comparison keeps a name that is nothing but the suffix, so the result is never
  // empty.
  if (suffix && !suffix->empty() && name.size() > suffix->size() && name.ends_with(*suffix))
    name.remove_suffix(suffix->size());
  return std::string(name);
}

std::expected<std::string, std::string> dirname(std::string_view path) {
  auto whole = trimmed(path);
  auto slash = whole.rfind('/');
  if (whole == "/" || whole.empty() || slash == std::string_view::npos)
    return std::unexpected("path " + quoted(path) + " has no parent folder");
  // Trimmed again because separators may repeat: "a//b" cuts to "a/" and then "a". For "/b" the
  // cut leaves nothing, which stands for the root.
  auto parent = trimmed(whole.substr(0, slash));
  return std::string(parent.empty() ? "/" : parent);
}

std::expected<std::string, std::string> extname(std::string_view path) {
  auto name = last_part(path);
  auto dot = name.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
    return std::unexpected("path " + quoted(path) + " has no extension");
  return std::string(name.substr(dot + 1));
}

bool is_absolute(std::string_view path) {
  return path.starts_with('/');
}

std::string join(const std::vector<std::string>& parts) {
  std::filesystem::path joined;
  for (const auto& part : parts) joined /= part;
  return joined.string();
}

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  auto normal = std::filesystem::path(path).lexically_normal().string();
  // lexically_normal can leave a closing separator ("a/b/.." gives "a/"), which is taken off here.
  auto kept = trimmed(normal);
  return kept.empty() ? "." : std::string(kept);
}

std::string resolve(std::string_view base, const std::vector<std::string>& parts) {
  std::filesystem::path joined(base);
  for (const auto& part : parts) joined /= part;
  return normalize(joined.string());
}

}  // namespace vantrel::builtin::path_text
