#pragma once

// The update manifest that the endpoint serves, the platform keys under which an
// installer is listed, and the endpoint address template.

#include <cstddef>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "updater/version.hpp"

namespace vantrel::updater {

// What the update host may send: a larger or deeper manifest is refused before anything
// is built from it, so no copy or walk of a received tree can exhaust the memory or the
// stack.
inline constexpr std::size_t kManifestMaxBytes = std::size_t{1} << 20;
inline constexpr int kManifestMaxDepth = 64;
inline constexpr std::string_view kManifestTooLarge = "the update manifest is larger than 1 MiB";
inline constexpr std::string_view kManifestTooDeep =
    "the update manifest is nested more than 64 levels deep";
inline constexpr std::string_view kManifestNotJson = "the update manifest is not valid JSON";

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
  nlohmann::json raw;  // the whole manifest as received
};

// The platform the program runs on, as the manifest keys name it.
struct PlatformInfo {
  std::string os;           // "windows", "linux", ...
  std::string arch;         // "x86_64", "aarch64", ...
  std::string bundle_type;  // installer kind: "nsis", "msi"; empty when unknown
};

// Reads a received body as JSON. A body over kManifestMaxBytes, or whose arrays and
// objects nest more than kManifestMaxDepth levels, is refused; the part past the depth is
// never built.
std::expected<nlohmann::json, std::string> read_manifest_json(std::string_view body);

// Checks the manifest object and reads its fields; the manifest keeps the object itself
// (moved, not copied). Texts of the failures follow "missing field `version`",
// "invalid value for `pub_date`: ...".
std::expected<Manifest, std::string> parse_manifest(nlohmann::json body);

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
