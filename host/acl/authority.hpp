#pragma once

// The resolved permission list and the check the command bridge runs for every call.

#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "acl/catalogue.hpp"
#include "dispatch/dispatcher.hpp"

namespace vantrel::host::acl {

struct Grant {
  bool local_only = true;                    // only the program's own page content
  std::vector<std::string> window_patterns;  // glob patterns over window labels
};

struct ResolvedList {
  std::map<std::string, std::vector<Grant>> commands;    // by command key
  std::map<std::string, nlohmann::ordered_json> scopes;  // by family: {"allow", "deny"}
};

// Resolves permission references ("sql:default", "core:default", "sql:allow-execute")
// against the catalogue into the commands they allow for the given window patterns.
// Throws std::invalid_argument for a reference the catalogue lacks.
ResolvedList resolve(const std::vector<Manifest>& manifests,
                     const std::vector<std::string>& references,
                     const std::vector<std::string>& window_patterns);

// The list of the window "main".
ResolvedList resolve_main_window();

// "*" matches any run of characters ("/" included), "?" any one character.
bool glob_match(std::string_view pattern, std::string_view text);

// The link opener's scope rule: the address matches an allowed `url` pattern and no
// denied one, and no program to open it with is named.
std::expected<void, std::string> check_open_url(const dispatch::Json& scope, std::string_view url,
                                                bool names_program);

// The command authority: the catalogue and the resolved list together.
class Authority final : public dispatch::CommandGate {
 public:
  explicit Authority(ResolvedList list) : list_(std::move(list)) {}
  const ResolvedList& list() const noexcept { return list_; }

  // Refuses with "Command KEY not allowed by ACL" unless a grant applies.
  std::expected<dispatch::Json, std::string> admit(std::string_view key,
                                                   std::string_view window_label,
                                                   bool local) const override;

 private:
  ResolvedList list_;
};

}  // namespace vantrel::host::acl
