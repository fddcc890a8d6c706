/*
 * Turns permission references into a list of granted commands and scopes, then answers for each
 * call whether the list admits it. Resolution walks the catalogue recursively, collects allows and
 * denies separately, and strikes out the denied commands at the end. The authority looks a command
 * key up in that list, matches the window label against the grants, and hands back the family's
 * scope, which the link check can then apply to an address.
 */
#include "acl/authority.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vantrel::host::acl {
namespace {

// The result points into manifests, which must outlive its use. The full reference serves only the
// error message.
const Manifest& find_manifest(const std::vector<Manifest>& manifests, std::string_view name,
                              std::string_view reference) {
  auto it = std::ranges::find(manifests, name, &Manifest::name);
  if (it == manifests.end()) {
    throw std::invalid_argument("unknown permission: " + std::string{reference});
  }
  return *it;
}

// Holds the working state of one resolve() call. The first two members refer to the caller's
// vectors, so it must not outlive them.
struct Resolver {
  const std::vector<Manifest>& manifests;
  const std::vector<std::string>& window_patterns;
  ResolvedList list;
  std::set<std::string> denied;
  std::set<std::string> seen;

  void add(const std::string& reference) {
    // A repeated reference is skipped, which avoids duplicate grants and scope entries and also
    // stops sets that name each other from recursing for ever.
    if (!seen.insert(reference).second) return;
    // The last colon splits the reference, because manifest names may contain one:
    // "core:window:allow-title" gives "core:window" and "allow-title".
    auto colon = reference.rfind(':');
    if (colon == std::string::npos) throw std::invalid_argument("unknown permission: " + reference);
    const Manifest& manifest =
        find_manifest(manifests, std::string_view{reference}.substr(0, colon), reference);
    const std::string permission = reference.substr(colon + 1);
    if (permission == "default") {
      for (const auto& entry : manifest.default_set) {
        // The umbrella set names other manifests' sets in full.
        add(entry.find(':') != std::string::npos ? entry : manifest.name + ":" + entry);
      }
      return;
    }
    auto it = std::ranges::find(manifest.permissions, permission, &Permission::name);
    if (it == manifest.permissions.end())
      throw std::invalid_argument("unknown permission: " + reference);
    // Several permissions may allow the same command. Their grants are collected side by side, and
    // admit() needs just one that fits.
    for (const auto& command : it->allow) {
      list.commands[key(manifest, command)].push_back(
          Grant{.local_only = true, .window_patterns = window_patterns});
    }
    for (const auto& command : it->deny) denied.insert(key(manifest, command));
    // Scopes are merged per family, not per command, so every admitted command of that family
    // receives the same lists. A scope here must have both keys, since reading them from const
    // JSON cannot add one.
    if (!it->scope.is_null()) {
      auto& scope = list.scopes[manifest.family];
      if (scope.is_null()) {
        scope = {{"allow", nlohmann::ordered_json::array()},
                 {"deny", nlohmann::ordered_json::array()}};
      }
      for (const auto& entry : it->scope["allow"]) scope["allow"].push_back(entry);
      for (const auto& entry : it->scope["deny"]) scope["deny"].push_back(entry);
    }
  }

  // Builds the key that admit() later looks up, such as "plugin:window|title". The family is used,
  // not the manifest name "core:window".
  static std::string key(const Manifest& manifest, const std::string& command) {
    return "plugin:" + manifest.family + "|" + command;
  }
};

}  // namespace

ResolvedList resolve(const std::vector<Manifest>& manifests,
                     const std::vector<std::string>& references,
                     const std::vector<std::string>& window_patterns) {
  Resolver resolver{manifests, window_patterns, {}, {}, {}};
  // Denied keys are erased after all references are added, so the order of the references does not
  // matter.
  for (const auto& reference : references) resolver.add(reference);
  // A deny permission wins over any allow of the same command.
  for (const auto& key : resolver.denied) resolver.list.commands.erase(key);
  return std::move(resolver.list);
}

ResolvedList resolve_main_window() {
  return resolve(catalogue(), main_window_permissions(), {"main"});
}

// Walks both strings once and remembers the last star. On a mismatch it returns there and lets the
// star take one more character: for "a*b" and "axbb" the star takes "x", then "xb", before the
// final b fits the end.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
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

std::expected<void, std::string> check_open_url(const dispatch::Json& scope, std::string_view url,
                                                bool names_program) {
  // A null scope, an absent side or an entry without a string url counts as no match. With nothing
  // allowed, the address is refused.
  auto matches = [&](const char* side) {
    if (!scope.is_object() || !scope.contains(side)) return false;
    return std::ranges::any_of(scope[side], [&](const dispatch::Json& entry) {
      return entry.is_object() && entry.contains("url") && entry["url"].is_string() &&
             glob_match(entry["url"].get<std::string>(), url);
    });
  };
  if (!names_program && matches("allow") && !matches("deny")) return {};
  return std::unexpected("Not allowed to open url " + std::string{url});
}

// An unknown command and one without a fitting grant get the same refusal. An admitted command
// whose family has no scope gets JSON null, which is a success and not a refusal.
std::expected<dispatch::Json, std::string> Authority::admit(std::string_view key,
                                                            std::string_view window_label,
                                                            bool local) const {
  auto refused = [&] {
    return std::unexpected("Command " + std::string{key} + " not allowed by ACL");
  };
  auto it = list_.commands.find(std::string{key});
  if (it == list_.commands.end()) return refused();
  // One and the same grant must satisfy both the local condition and a window pattern.
  bool granted = std::ranges::any_of(it->second, [&](const Grant& grant) {
    return (local || !grant.local_only) &&
           std::ranges::any_of(grant.window_patterns, [&](const std::string& pattern) {
             return glob_match(pattern, window_label);
           });
  });
  if (!granted) return refused();
  // "plugin:FAMILY|command"
  auto family = key.substr(7, key.find('|') - 7);
  // With keys as Resolver::key builds them, the family starts at 7, after "plugin:". In
  // "plugin:opener|open_url" the bar is at 13, so 13 - 7 = 6 characters give "opener".
  auto scope = list_.scopes.find(std::string{family});
  if (scope == list_.scopes.end()) return dispatch::Json(nullptr);
  return scope->second;
}

}  // namespace vantrel::host::acl
