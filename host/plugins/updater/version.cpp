/*
 * Parses semantic version text and puts versions in a total order. parse_version peels the text
 * from its end, first the build metadata, then the pre-release, then the three numbers, while
 * compare weighs the parts from the front. compare_identifiers relies on the checks made while
 * parsing and does not repeat them. Unlike in SemVer precedence, build metadata takes part in the
 * order, so two versions compare equal only when all their parts match.
 */
#include "updater/version.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

namespace vantrel::updater {
namespace {

bool is_digits(std::string_view s) {
  // The empty case needs its own test, since std::all_of is true for an empty range.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Keeps empty parts, so that callers can detect them: "a..b" gives "a", "" and "b", and an empty
// text gives one empty part. The parts are views into s and must not outlive its text.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    auto dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::expected<std::uint64_t, std::string> parse_number(std::string_view part, const char* what) {
  if (!is_digits(part)) return std::unexpected(std::string("invalid ") + what + " number");
  if (part.size() > 1 && part.front() == '0')
    return std::unexpected(std::string("invalid leading zero in ") + what + " number");
  std::uint64_t value = 0;
  // Only digits are left at this point, so the one way to fail is a value above
  // 18446744073709551615.
  auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (ec != std::errc{} || end != part.data() + part.size())
    return std::unexpected(std::string("value of ") + what + " number is too large");
  return value;
}

std::expected<void, std::string> check_identifiers(std::string_view list, const char* what,
                                                   bool forbid_leading_zero) {
  for (auto id : split_dots(list)) {
    if (id.empty()) return std::unexpected(std::string("empty identifier segment in ") + what);
    if (!std::all_of(id.begin(), id.end(), is_identifier_char))
      return std::unexpected(std::string("unexpected character in ") + what);
    // Applies to identifiers made only of digits: "01" is refused, while "0" and "01a" pass. Build
    // metadata is checked without this rule, so "+001" is valid.
    if (forbid_leading_zero && is_digits(id) && id.size() > 1 && id.front() == '0')
      return std::unexpected(std::string("invalid leading zero in ") + what + " identifier");
  }
  return {};
}

// Compares two dot-separated identifier lists that are both non-empty.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  auto left = split_dots(a);
  auto right = split_dots(b);
  for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
    auto x = left[i];
    auto y = right[i];
    bool xn = is_digits(x);
    bool yn = is_digits(y);
    if (xn && yn) {
      // Numbers of any length: strip leading zeros (allowed in build metadata), then the
      // longer number is the larger, then digit by digit, then fewer zeros first.
      auto strip = [](std::string_view s) {
        auto nz = s.find_first_not_of('0');
        return nz == std::string_view::npos ? std::string_view{} : s.substr(nz);
      };
      // "2" against "11" is decided by length, 1 against 2. "007" against "7" is equal after
      // stripping, so the full lengths 3 and 1 put "7" first; without that last step two different
      // texts would compare equal.
      auto sx = strip(x);
      auto sy = strip(y);
      if (auto c = sx.size() <=> sy.size(); c != 0) return c;
      if (auto c = sx.compare(sy) <=> 0; c != 0) return c;
      if (auto c = x.size() <=> y.size(); c != 0) return c;
      continue;
    }
    if (xn != yn) return xn ? std::strong_ordering::less : std::strong_ordering::greater;
    // Text is compared by character code, so capitals come before small letters: "RC" sorts before
    // "beta".
    if (auto c = x.compare(y) <=> 0; c != 0) return c;
  }
  // All shared identifiers are equal here, so the longer list is the higher: "alpha" comes before
  // "alpha.1".
  return left.size() <=> right.size();
}

}  // namespace

std::string Version::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + pre_release;
  if (!build.empty()) text += "+" + build;
  return text;
}

std::expected<Version, std::string> parse_version(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("empty string, expected a semver version"));
  Version v;
  std::string_view rest = text;
  // The build metadata must come off first because it may contain a dash: "1.0.0+a-b" has no
  // pre-release. A second plus stays in the build part and fails the character check.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = std::string(rest.substr(plus + 1));
    rest = rest.substr(0, plus);
    if (v.build.empty())
      return std::unexpected(std::string("empty identifier segment in build metadata"));
    if (auto ok = check_identifiers(v.build, "build metadata", false); !ok)
      return std::unexpected(ok.error());
  }
  // Only the first dash separates, so "1.0.0-x-y" has the pre-release "x-y".
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(rest.substr(dash + 1));
    rest = rest.substr(0, dash);
    if (v.pre_release.empty())
      return std::unexpected(std::string("empty identifier segment in pre-release identifier"));
    if (auto ok = check_identifiers(v.pre_release, "pre-release identifier", true); !ok)
      return std::unexpected(ok.error());
  }
  auto numbers = split_dots(rest);
  if (numbers.size() != 3)
    return std::unexpected(std::string("expected major.minor.patch, found \"") + std::string(text) +
                           "\"");
  const char* names[] = {"major version", "minor version", "patch version"};
  std::uint64_t* fields[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto n = parse_number(numbers[static_cast<std::size_t>(i)], names[i]);
    if (!n) return std::unexpected(n.error());
    *fields[i] = *n;
  }
  return v;
}

std::strong_ordering compare(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // Having no pre-release ranks higher, but having no build ranks lower further down: 1.0.0-rc.1,
  // then 1.0.0, then 1.0.0+1. These two tests also make sure that compare_identifiers gets lists
  // that are both non-empty.
  if (a.pre_release.empty() != b.pre_release.empty())
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (!a.pre_release.empty()) {
    if (auto c = compare_identifiers(a.pre_release, b.pre_release); c != 0) return c;
  }
  if (a.build.empty() != b.build.empty())
    return a.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
  if (!a.build.empty()) return compare_identifiers(a.build, b.build);
  return std::strong_ordering::equal;
}

}  // namespace vantrel::updater
