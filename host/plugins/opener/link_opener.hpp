#pragma once

// Opening links and folders in the desktop's own handlers, always through an argument
// vector (never a shell), and only for addresses the window's scope allows.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "process/spawn.hpp"

namespace vantrel::opener {

// The link-click script that every page of the window gets.
std::string_view click_script();

// True when `text` matches `pattern`, where "*" stands for any run of characters
// ("/" included) and every other character stands for itself.
bool matches_pattern(std::string_view pattern, std::string_view text);

class LinkOpener {
 public:
  // `allowed_urls`: the scope's patterns; `launcher` starts the desktop's opener program.
  LinkOpener(std::vector<std::string> allowed_urls, process::Launcher launcher);

  // Fails with "Not allowed to open url {}" outside the scope or when a program is named.
  std::expected<void, std::string> open_url(const std::string& url,
                                            const std::optional<std::string>& with);
  // No path is in any scope of this program: always refused.
  std::expected<void, std::string> open_path(const std::string& path,
                                             const std::optional<std::string>& with);
  // Opens the folder that holds `path` in the file manager.
  std::expected<void, std::string> reveal_item_in_dir(const std::string& path);

 private:
  std::vector<std::string> allowed_urls_;
  process::Launcher launcher_;
};

}  // namespace vantrel::opener
