#pragma once

// Semantic versions (major.minor.patch[-pre-release][+build]) as the update check
// compares them.

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vantrel::updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // without the leading "-"; empty when there is none
  std::string build;        // without the leading "+"; empty when there is none

  std::string to_string() const;
};

// Parses the strict form: three numbers without leading zeros, then optional
// dot-separated pre-release and build identifiers of [0-9A-Za-z-].
std::expected<Version, std::string> parse_version(std::string_view text);

// Orders by major, minor, patch; then a version with a pre-release is lower than the
// same version without one; then a version with build metadata is higher than the
// same version without. Identifiers compare numerically when both are numbers, a
// number sorts before text, and a shorter list sorts first when all else is equal.
std::strong_ordering compare(const Version& a, const Version& b);

inline bool operator==(const Version& a, const Version& b) {
  return compare(a, b) == 0;
}
inline std::strong_ordering operator<=>(const Version& a, const Version& b) {
  return compare(a, b);
}

}  // namespace vantrel::updater
