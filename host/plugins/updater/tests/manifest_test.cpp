/*
 * Feeds small JSON texts through the manifest code and compares the values or the exact error
 * texts that come out. A body passes read_manifest_json, which bounds its size and nesting, then
 * parse_manifest, which checks the fields and keeps the whole tree, and last select_installer,
 * which looks up the address and signature by the keys from platform_keys. Most tests enter at
 * parse_manifest with a tree already read; only the bounds test starts from raw text. Date forms
 * and endpoint variables are checked on their own.
 */
#include "updater/manifest.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace vantrel::updater {
namespace {

using nlohmann::json;

// For this platform the lookup keys are `windows-x86_64-nsis` and then `windows-x86_64`, the order
// in which the fallback error text lists them.
const PlatformInfo kWindowsSetup{"windows", "x86_64", "nsis"};

TEST(Manifest, ReadsFieldsAndAcceptsNameForVersion) {
  // There is no `version` member, so the version has to come from `name`. The address and
  // signature stand at the top level, not under `platforms`, and select_installer must still
  // return them for the Windows keys.
  auto m = parse_manifest(
      json::parse(R"({"name":"0.2.0","notes":"Fixes","pub_date":"2026-01-02T03:04:05Z",
      "url":"https://example.test/a.exe","signature":"c2ln"})"));
  // The streamed m.error() is evaluated only if the assertion fails, so a good result is not asked
  // for its error.
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->version.to_string(), "0.2.0");
  EXPECT_EQ(m->notes, "Fixes");
  EXPECT_EQ(m->pub_date, "2026-01-02T03:04:05Z");
  auto source = select_installer(*m, platform_keys(kWindowsSetup));
  ASSERT_TRUE(source);
  EXPECT_EQ(source->url, "https://example.test/a.exe");
  EXPECT_EQ(source->signature, "c2ln");
}

TEST(Manifest, RefusesInvalidManifestsWithTheirTexts) {
  struct Case {
    const char* body;
    const char* error;
  };
  // The rows for `pub_date` fail at successive stages: `yesterday` has the wrong shape, 30
  // February has the right shape but no such day, and the third has a valid day and time but no
  // offset. The `platforms` row shows that an incomplete entry is refused while parsing, before a
  // platform is chosen.
  const Case cases[] = {
      {R"({"version":"0.2.0","signature":"s"})",
       "the `url` field was not set on the updater response"},
      {R"({"version":"0.2.0","url":"https://x.test/a"})",
       "the `signature` field was not set on the updater response"},
      {R"({"url":"https://x.test/a","signature":"s"})", "missing field `version`"},
      {R"({"version":"0.2.0","pub_date":"yesterday","url":"u","signature":"s"})",
       "invalid value for `pub_date`: the date is not of the form YYYY-MM-DD"},
      {R"({"version":"0.2.0","pub_date":"2026-02-30T00:00:00Z","url":"u","signature":"s"})",
       "invalid value for `pub_date`: the day is out of range"},
      {R"({"version":"0.2.0","pub_date":"2026-01-02T03:04:05","url":"u","signature":"s"})",
       "invalid value for `pub_date`: missing or invalid UTC offset"},
      {R"({"version":"v0.2.0","url":"u","signature":"s"})",
       "invalid value for `version`: invalid major version number"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"u"}}})",
       "invalid value for `platforms`: missing field `signature`"},
      {R"([1,2])", "the update manifest is not a JSON object"},
  };
  for (const auto& c : cases) {
    auto m = parse_manifest(json::parse(c.body));
    // Ends the test if the manifest was accepted, because the next line reads the error, which
    // exists only in a failed result.
    ASSERT_FALSE(m) << c.body;
    EXPECT_EQ(m.error(), c.error) << c.body;
  }
}

// A valid manifest whose member `x` holds `levels - 1` arrays (or objects) one inside
// another: with the manifest object itself, `levels` levels.
std::string nested_manifest(std::size_t levels, bool objects) {
  // `levels` must be at least 1, since 0 would wrap round to a huge count. With 3 levels of
  // objects, `inner` is 2 and `x` holds {"a":{"a":1}}.
  const std::size_t inner = levels - 1;
  std::string text = R"({"version":"0.2.0","url":"u","signature":"s","x":)";
  for (std::size_t i = 0; i < inner; ++i) text += objects ? R"({"a":)" : "[";
  text += "1";
  text.append(inner, objects ? '}' : ']');
  return text + "}";
}

// A valid manifest of exactly `size` bytes: its notes fill it up.
std::string manifest_of_size(std::size_t size) {
  const std::string head = R"({"version":"0.2.0","url":"u","signature":"s","notes":")";
  const std::string tail = R"("})";
  // Head and tail take 54 and 2 bytes, so a size of 100 gets 44 letters of notes. A size below 56
  // would wrap the unsigned subtraction.
  return head + std::string(size - head.size() - tail.size(), 'n') + tail;
}

TEST(Manifest, ReadsBodiesUpToTheBoundsAndRefusesPastThem) {
  struct Case {
    const char* what;
    std::string body;
    std::optional<std::string_view> error;  // nullopt: read and valid
  };
  // The 20,000 opening brackets are plain characters of a string value and nest nothing, so a
  // depth count that looked at them would wrongly refuse this body.
  std::string brackets_in_text = R"({"version":"0.2.0","url":"u","signature":"s","notes":")" +
                                 std::string(10000, '[') + std::string(10000, '{') + R"("})";
  // Each bound is tried on both sides: 64 levels pass and 65 do not, the full size passes and one
  // byte more does not. The 300,000 arrays take about 600 KB and the 150,000 objects about 900 KB,
  // so these stay under the size limit and only depth can refuse them. The 600,000 arrays take
  // about 1.2 MB and break both bounds; the size error is the one expected.
  const Case cases[] = {
      {"64 levels of arrays", nested_manifest(64, false), std::nullopt},
      {"65 levels of arrays", nested_manifest(65, false), kManifestTooDeep},
      {"64 levels of objects", nested_manifest(64, true), std::nullopt},
      {"65 levels of objects", nested_manifest(65, true), kManifestTooDeep},
      {"300,000 levels of arrays", nested_manifest(300000, false), kManifestTooDeep},
      {"150,000 levels of objects", nested_manifest(150000, true), kManifestTooDeep},
      {"brackets inside a text", brackets_in_text, std::nullopt},
      {"a long text, 1 MiB in all", manifest_of_size(kManifestMaxBytes), std::nullopt},
      {"a long text, a byte more", manifest_of_size(kManifestMaxBytes + 1), kManifestTooLarge},
      {"deep and too long", nested_manifest(600000, false), kManifestTooLarge},
      {"not JSON", R"({"version":"0.2.0",)", kManifestNotJson},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = read_manifest_json(c.body);
    if (c.error) {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error(), *c.error);
      continue;
    }
    ASSERT_TRUE(read) << read.error();
    auto m = parse_manifest(std::move(*read));
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->version.to_string(), "0.2.0");
    // Lengths are compared, not texts: dump() writes object members in key order, which can differ
    // from the body. The bodies have no white space between tokens and dump() adds none, so equal
    // lengths mean nothing was dropped.
    EXPECT_EQ(m->raw.dump().size(), c.body.size()) << "the whole manifest is kept";
  }
}

TEST(Manifest, KeepsTheTreeItIsGivenWithoutCopyingIt) {
  // Built by moving each level into the next: nothing here copies or walks it.
  json deep = 1;
  // Copying a JSON tree recurses once for each level, so a copy of 200,000 levels could exhaust
  // the stack. A copy slipped into parse_manifest would show up here as a crash.
  for (int i = 0; i < 200000; ++i) {
    json outer = json::array();
    outer.push_back(std::move(deep));
    deep = std::move(outer);
  }
  json body = {{"version", "0.2.0"}, {"url", "u"}, {"signature", "s"}};
  body["x"] = std::move(deep);
  auto m = parse_manifest(std::move(body));
  ASSERT_TRUE(m) << m.error();
  // Looks at the outermost array only; dumping or comparing the whole value would recurse through
  // all its levels.
  EXPECT_TRUE(m->raw["x"].is_array());
}

TEST(Manifest, AcceptsRfc3339Forms) {
  // Covers a fraction of a second, lower-case `t` and `z`, a space in place of `T`, a leap second,
  // a negative offset with minutes and 29 February in a leap year.
  for (const char* date : {"2026-01-02T03:04:05Z", "2026-01-02T03:04:05.123+02:00",
                           "2024-02-29t23:59:60-11:30", "2026-01-02 03:04:05z"})
    EXPECT_TRUE(check_rfc3339(date)) << date;
}

TEST(Manifest, PicksThePlatformByKeyOrder) {
  struct Case {
    json platforms;
    const char* url;  // nullptr: the fallback text is expected
  };
  const json full = {{"url", "full"}, {"signature", "s1"}};
  const json plain = {{"url", "plain"}, {"signature", "s2"}};
  // In the first row both keys match and the one with the installer kind wins. The last row has
  // entries for another installer kind and another system, so neither key matches.
  const Case cases[] = {
      {{{"windows-x86_64-nsis", full}, {"windows-x86_64", plain}}, "full"},
      {{{"windows-x86_64", plain}}, "plain"},
      {{{"windows-x86_64-msi", full}, {"linux-x86_64", plain}}, nullptr},
  };
  for (const auto& c : cases) {
    // Parsing succeeds in the last row too: a manifest without an entry for this platform is
    // valid, and only select_installer reports the miss.
    auto m = parse_manifest({{"version", "1.0.0"}, {"platforms", c.platforms}});
    ASSERT_TRUE(m) << m.error();
    auto source = select_installer(*m, platform_keys(kWindowsSetup));
    if (c.url) {
      ASSERT_TRUE(source) << c.platforms.dump();
      EXPECT_EQ(source->url, c.url);
    } else {
      ASSERT_FALSE(source);
      EXPECT_EQ(source.error(),
                "None of the fallback platforms `[\"windows-x86_64-nsis\",\"windows-x86_64\"]` "
                "were found in the response `platforms` object");
    }
  }
}

TEST(Manifest, PlatformKeysWithoutAKnownInstallerKind) {
  EXPECT_EQ(platform_keys({"linux", "aarch64", ""}), std::vector<std::string>{"linux-aarch64"});
}

TEST(Manifest, ExpandsEndpointVariables) {
  struct Case {
    const char* endpoint;
    const char* expanded;
  };
  // Variables are replaced both in plain braces and in percent-encoded ones, with hex digits in
  // either case (`%7B` or `%7b`). An address without variables comes back unchanged.
  const Case cases[] = {
      {"https://u.test/latest.json", "https://u.test/latest.json"},
      {"https://u.test/{{target}}/{{arch}}/{{current_version}}/{{bundle_type}}",
       "https://u.test/windows/x86_64/0.1.3/nsis"},
      {"https://u.test/%7B%7Btarget%7D%7D-%7b%7barch%7d%7d", "https://u.test/windows-x86_64"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(expand_endpoint(c.endpoint, "0.1.3", kWindowsSetup), c.expanded);
}

}  // namespace
}  // namespace vantrel::updater
