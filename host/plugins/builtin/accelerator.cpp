/*
 * Translates an accelerator in one pass: the text is split at `+`, all parts but the last are
 * looked up as modifiers, and the last is resolved as the key. Matching ignores case, while error
 * texts quote the input as written. The first part that cannot be resolved ends the translation
 * with an error.
 */
#include "builtin/accelerator.hpp"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace vantrel::builtin {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Returns views into `text`, which must outlive them. The loop goes one step past the end to push
// the last part, so even empty input gives one empty part and parts.back() is valid.
std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '+') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::expected<std::string, std::string> toolkit_accelerator(std::string_view accelerator) {
  static const std::map<std::string, std::string, std::less<>> modifiers = {
      {"cmdorctrl", "<Control>"}, {"commandorcontrol", "<Control>"},
      {"ctrl", "<Control>"},      {"control", "<Control>"},
      {"cmd", "<Super>"},         {"command", "<Super>"},
      {"super", "<Super>"},       {"meta", "<Super>"},
      {"shift", "<Shift>"},       {"alt", "<Alt>"},
      {"option", "<Alt>"},        {"altgr", "<Mod5>"}};
  static const std::map<std::string, std::string, std::less<>> keys = {
      {"enter", "Return"},        {"return", "Return"}, {"escape", "Escape"},
      {"esc", "Escape"},          {"tab", "Tab"},       {"space", "space"},
      {"backspace", "BackSpace"}, {"delete", "Delete"}, {"insert", "Insert"},
      {"home", "Home"},           {"end", "End"},       {"pageup", "Page_Up"},
      {"pagedown", "Page_Down"},  {"up", "Up"},         {"down", "Down"},
      {"left", "Left"},           {"right", "Right"},   {"plus", "plus"},
      {"minus", "minus"},         {"comma", "comma"},   {"period", "period"}};
  const auto bad = [&](std::string_view why) {
    return std::unexpected("invalid accelerator `" + std::string(accelerator) +
                           "`: " + std::string(why));
  };
  auto parts = parts_of(accelerator);
  std::string result;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto it = modifiers.find(lower(parts[i]));
    if (it == modifiers.end()) return bad("unknown modifier `" + std::string(parts[i]) + "`");
    // Aliases of one modifier are written once: "Ctrl+Control+S" gives "<Control>s".
    if (result.find(it->second) == std::string::npos) result += it->second;
  }
  auto key = parts.back();
  auto name = lower(key);
  if (key.empty()) return bad("no key");
  // A single letter or digit stands for itself in lower case. Punctuation must be spelled by name,
  // as `+` is the separator.
  if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])) != 0)
    return result + name;
  if (auto it = keys.find(name); it != keys.end()) return result + it->second;
  // Accepts f1 to f24. At most two digits reach stoi, so it cannot overflow; "f05" becomes "F5",
  // while "f0" and "f25" fall through to the unknown key error.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::ranges::all_of(name.substr(1), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    int number = std::stoi(name.substr(1));
    if (number >= 1 && number <= 24) return result + "F" + std::to_string(number);
  }
  return bad("unknown key `" + std::string(key) + "`");
}

}  // namespace vantrel::builtin
