#include "opener/link_opener.hpp"

#include "embedded_click_script.hpp"

namespace vantrel::opener {

std::string_view click_script() {
  return host::embedded::click_script;
}

bool matches_pattern(std::string_view pattern, std::string_view text) {
  // Greedy matching with backtracking to the last "*".
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

LinkOpener::LinkOpener(std::vector<std::string> allowed_urls, process::Launcher launcher)
    : allowed_urls_(std::move(allowed_urls)), launcher_(std::move(launcher)) {}

std::expected<void, std::string> LinkOpener::open_url(const std::string& url,
                                                      const std::optional<std::string>& with) {
  bool allowed = !with && std::any_of(allowed_urls_.begin(), allowed_urls_.end(),
                                      [&](const auto& p) { return matches_pattern(p, url); });
  if (!allowed) return std::unexpected("Not allowed to open url " + url);
  return launcher_("xdg-open", {url});
}

std::expected<void, std::string> LinkOpener::open_path(const std::string& path,
                                                       const std::optional<std::string>&) {
  return std::unexpected("Not allowed to open path " + path);
}

std::expected<void, std::string> LinkOpener::reveal_item_in_dir(const std::string& path) {
  std::filesystem::path item(path);
  std::error_code error;
  if (!item.is_absolute() || !std::filesystem::exists(item, error))
    return std::unexpected("the path does not exist: " + path);
  auto folder = std::filesystem::is_directory(item, error) ? item : item.parent_path();
  return launcher_("xdg-open", {folder.string()});
}

}  // namespace vantrel::opener
