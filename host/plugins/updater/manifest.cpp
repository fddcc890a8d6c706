/*
 * Turns the body an update endpoint returns into a checked manifest and picks the installer entry
 * for the running platform. A body goes through read_manifest_json, which bounds its size and
 * nesting, then through parse_manifest, which stores either the platform map or the single
 * top-level entry. select_installer searches that result with the ordered list from platform_keys.
 * expand_endpoint stands apart from this path and only fills in the address template. The
 * functions share no state and report bad input as error text.
 */
#include "updater/manifest.hpp"

#include <array>

namespace vantrel::updater {
namespace {

using nlohmann::json;

// The length test comes first, so a short text gives false instead of a read past its end. A true
// result also tells the caller that s has at least from + count characters.
bool digits(std::string_view s, std::size_t from, std::size_t count) {
  if (from + count > s.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Call this only after digits has accepted the same range, because neither bounds nor characters
// are checked here. Callers pass at most four digits, so the int cannot overflow.
int number(std::string_view s, std::size_t from, std::size_t count) {
  int n = 0;
  for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

// A null member counts as missing, and members other than these two are ignored. `where` serves
// only the error text.
std::expected<InstallerSource, std::string> read_source(const json& object, const char* where) {
  auto invalid = [&](const std::string& why) {
    return std::unexpected(std::string("invalid value for `") + where + "`: " + why);
  };
  if (!object.is_object()) return invalid("expected an object with `url` and `signature`");
  auto url = object.find("url");
  if (url == object.end() || url->is_null()) return invalid("missing field `url`");
  if (!url->is_string()) return invalid("`url` must be a string");
  auto signature = object.find("signature");
  if (signature == object.end() || signature->is_null())
    return invalid("missing field `signature`");
  if (!signature->is_string()) return invalid("`signature` must be a string");
  return InstallerSource{url->get<std::string>(), signature->get<std::string>()};
}

// The search resumes behind the inserted text, so a value that itself contains `from` is not
// expanded again. `from` must not be empty: an empty pattern matches at every position and the
// loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

// Date and time sit at fixed positions, so their shape is checked by index first and number runs
// only once the digits are known to be there. Range checks follow, then the variable-length tail.
std::expected<void, std::string> check_rfc3339(std::string_view s) {
  // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
  if (!(digits(s, 0, 4) && s.size() > 4 && s[4] == '-' && digits(s, 5, 2) && s.size() > 7 &&
        s[7] == '-' && digits(s, 8, 2)))
    return std::unexpected(std::string("the date is not of the form YYYY-MM-DD"));
  if (s.size() < 11 || (s[10] != 'T' && s[10] != 't' && s[10] != ' '))
    return std::unexpected(std::string("missing the separator between date and time"));
  if (!(digits(s, 11, 2) && s.size() > 13 && s[13] == ':' && digits(s, 14, 2) && s.size() > 16 &&
        s[16] == ':' && digits(s, 17, 2)))
    return std::unexpected(std::string("the time is not of the form HH:MM:SS"));
  int year = number(s, 0, 4), month = number(s, 5, 2), day = number(s, 8, 2);
  int hour = number(s, 11, 2), minute = number(s, 14, 2), second = number(s, 17, 2);
  static constexpr std::array<int, 12> days{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12) return std::unexpected(std::string("the month is out of range"));
  // The month must be in range before this line, since it indexes the array. For 2023-02-29 leap
  // is false, month_days becomes 28 and the day is refused; for 2000-02-29 the rule of 400 makes
  // it 29.
  int month_days = month == 2 && !leap ? 28 : days[static_cast<std::size_t>(month - 1)];
  if (day < 1 || day > month_days) return std::unexpected(std::string("the day is out of range"));
  // Second 60 is accepted for leap seconds, whatever the date and minute.
  if (hour > 23 || minute > 59 || second > 60)
    return std::unexpected(std::string("the time is out of range"));
  // Index 19 is the first character after HH:MM:SS, which starts at 11 and takes eight.
  std::size_t i = 19;
  if (i < s.size() && s[i] == '.') {
    std::size_t start = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == start) return std::unexpected(std::string("the fraction of a second has no digits"));
  }
  // The offset has to end the text, so anything after the Z falls through to the last error.
  if (i < s.size() && (s[i] == 'Z' || s[i] == 'z') && i + 1 == s.size()) return {};
  if (i < s.size() && (s[i] == '+' || s[i] == '-') && digits(s, i + 1, 2) && i + 3 < s.size() &&
      s[i + 3] == ':' && digits(s, i + 4, 2) && i + 6 == s.size()) {
    if (number(s, i + 1, 2) > 23 || number(s, i + 4, 2) > 59)
      return std::unexpected(std::string("the offset is out of range"));
    return {};
  }
  return std::unexpected(std::string("missing or invalid UTC offset"));
}

std::expected<json, std::string> read_manifest_json(std::string_view body) {
  if (body.size() > kManifestMaxBytes) return std::unexpected(std::string(kManifestTooLarge));
  // The parser reports each array and object with the number of those around it; one past
  // the limit is dropped with all it holds, and from then on nothing is kept, so nothing
  // deeper is ever built.
  bool too_deep = false;
  // The outermost container arrives with depth 0, so the 64th level has depth 63 and is kept,
  // while the 65th has depth 64 and trips the limit.
  json::parser_callback_t within_depth = [&too_deep](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= kManifestMaxDepth) {
      too_deep = true;
      return false;
    }
    return !too_deep;
  };
  json parsed = json::parse(body, within_depth, false);
  // This test must precede the next one. Once the limit trips, the callback also rejects the
  // enclosing containers as they close, so the result is discarded just as it is for a syntax
  // error, which the false argument above reports without an exception.
  if (too_deep) return std::unexpected(std::string(kManifestTooDeep));
  if (parsed.is_discarded()) return std::unexpected(std::string(kManifestNotJson));
  return parsed;
}

std::expected<Manifest, std::string> parse_manifest(json body) {
  if (!body.is_object())
    return std::unexpected(std::string("the update manifest is not a JSON object"));
  Manifest m;
  auto version = body.find("version");
  // `name` is consulted only when `version` is absent. A null `version` is reported as missing
  // even if `name` is present.
  if (version == body.end()) version = body.find("name");
  if (version == body.end() || version->is_null())
    return std::unexpected(std::string("missing field `version`"));
  if (!version->is_string())
    return std::unexpected(std::string("invalid value for `version`: expected a string"));
  auto parsed = parse_version(version->get<std::string>());
  if (!parsed) return std::unexpected("invalid value for `version`: " + parsed.error());
  m.version = std::move(*parsed);

  if (auto notes = body.find("notes"); notes != body.end() && !notes->is_null()) {
    if (!notes->is_string())
      return std::unexpected(std::string("invalid value for `notes`: expected a string"));
    m.notes = notes->get<std::string>();
  }
  if (auto date = body.find("pub_date"); date != body.end() && !date->is_null()) {
    if (!date->is_string())
      return std::unexpected(std::string("invalid value for `pub_date`: expected a string"));
    auto text = date->get<std::string>();
    if (auto ok = check_rfc3339(text); !ok)
      return std::unexpected("invalid value for `pub_date`: " + ok.error());
    m.pub_date = std::move(text);
  }
  // A non-null `platforms` settles the form: the top-level `url` and `signature` are then not
  // read. One malformed entry refuses the whole manifest, even if it belongs to another platform.
  if (auto platforms = body.find("platforms"); platforms != body.end() && !platforms->is_null()) {
    if (!platforms->is_object())
      return std::unexpected(std::string("invalid value for `platforms`: expected an object"));
    std::map<std::string, InstallerSource> members;
    for (const auto& [key, value] : platforms->items()) {
      auto source = read_source(value, "platforms");
      if (!source) return std::unexpected(source.error());
      members.emplace(key, std::move(*source));
    }
    m.platforms = std::move(members);
    // The move comes last because the iterators and references used above point into body.
    m.raw = std::move(body);
    return m;
  }
  auto url = body.find("url");
  if (url == body.end() || url->is_null())
    return std::unexpected(std::string("the `url` field was not set on the updater response"));
  auto signature = body.find("signature");
  if (signature == body.end() || signature->is_null())
    return std::unexpected(
        std::string("the `signature` field was not set on the updater response"));
  if (!url->is_string())
    return std::unexpected(std::string("invalid value for `url`: expected a string"));
  if (!signature->is_string())
    return std::unexpected(std::string("invalid value for `signature`: expected a string"));
  m.single = InstallerSource{url->get<std::string>(), signature->get<std::string>()};
  m.raw = std::move(body);
  return m;
}

// The order is the preference, most specific first: windows, x86_64 and nsis give
// "windows-x86_64-nsis", then "windows-x86_64".
std::vector<std::string> platform_keys(const PlatformInfo& platform) {
  std::string base = platform.os + "-" + platform.arch;
  std::vector<std::string> keys;
  if (!platform.bundle_type.empty()) keys.push_back(base + "-" + platform.bundle_type);
  keys.push_back(base);
  return keys;
}

std::expected<InstallerSource, std::string> select_installer(const Manifest& manifest,
                                                             const std::vector<std::string>& keys) {
  // Relies on parse_manifest having set `single` whenever `platforms` is unset. An empty
  // `platforms` object still counts as set and ends in the error below.
  if (!manifest.platforms) return *manifest.single;
  for (const auto& key : keys) {
    if (auto found = manifest.platforms->find(key); found != manifest.platforms->end())
      return found->second;
  }
  return std::unexpected("None of the fallback platforms `" + json(keys).dump() +
                         "` were found in the response `platforms` object");
}

std::string expand_endpoint(std::string_view endpoint, std::string_view current_version,
                            const PlatformInfo& platform) {
  std::string text(endpoint);
  const std::array<std::pair<std::string_view, std::string_view>, 4> variables{{
      {"current_version", current_version},
      {"target", platform.os},
      {"arch", platform.arch},
      {"bundle_type", platform.bundle_type},
  }};
  // The two encoded spellings cover braces written wholly in upper-case or wholly in lower-case
  // hex; a mix of both stays unexpanded.
  for (const auto& [name, value] : variables) {
    replace_all(text, "{{" + std::string(name) + "}}", value);
    replace_all(text, "%7B%7B" + std::string(name) + "%7D%7D", value);
    replace_all(text, "%7b%7b" + std::string(name) + "%7d%7d", value);
  }
  return text;
}

}  // namespace vantrel::updater
