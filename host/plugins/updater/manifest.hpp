#pragma once

// The update manifest that the endpoint serves, the platform keys under which an
// installer is listed, and the endpoint address template.

#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/version.hpp"

namespace vantrel::updater {

struct InstallerSource {
  std::string url;
  std::string signature;
};

struct Manifest {
  Version version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;  // checked RFC 3339 text
  // Members of `platforms`, when the manifest has them.
  std::optional<std::map<std::string, InstallerSource>> platforms;
  // `url` and `signature` at the top level, used when `platforms` is absent.
  std::optional<InstallerSource> single;
  nlohmann::json raw;
};

// The platform the program runs on, as the manifest keys name it.
struct PlatformInfo {
  std::string os;           // "windows", "linux", ...
  std::string arch;         // "x86_64", "aarch64", ...
  std::string bundle_type;  // installer kind: "nsis", "msi"; empty when unknown
};

// Checks the manifest object and reads its fields. Texts of the failures follow
// "missing field `version`", "invalid value for `pub_date`: ...".
std::expected<Manifest, std::string> parse_manifest(const nlohmann::json& body);

// Keys tried in order: os-arch-bundle (when the kind is known), then os-arch.
std::vector<std::string> platform_keys(const PlatformInfo& platform);

// Picks the installer for the given keys (or the top-level url and signature when the
// manifest has no `platforms`).
std::expected<InstallerSource, std::string> select_installer(const Manifest& manifest,
                                                             const std::vector<std::string>& keys);

// Replaces {{current_version}}, {{target}}, {{arch}} and {{bundle_type}}, also in their
// percent-encoded forms, in an endpoint address.
std::string expand_endpoint(std::string_view endpoint, std::string_view current_version,
                            const PlatformInfo& platform);

// Checks that a text is an RFC 3339 date-time; the reason on failure.
std::expected<void, std::string> check_rfc3339(std::string_view text);

}  // namespace vantrel::updater
