/*
 * Pins down what parse_version accepts and how the versions it returns are ordered, using tables
 * of short texts. Pairs that must differ are checked in both directions, equal pairs with ==, one
 * full version is taken apart and written out again, and each malformed text must fail to parse.
 */
#include "updater/version.hpp"

#include <gtest/gtest.h>

namespace vantrel::updater {
namespace {

struct Ordered {
  const char* lower;
  const char* higher;
};

TEST(Version, OrdersByNumbersThenPreReleaseThenBuild) {
  const Ordered cases[] = {
      {"0.1.3", "0.1.4"},
      {"0.1.3", "0.2.0"},
      {"0.9.9", "1.0.0"},
      {"0.1.9", "0.1.10"},  // numeric, not text, order
      {"1.0.0-alpha", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // a number sorts before text
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-rc.1", "1.0.0"},
      {"0.1.3", "0.1.3+build.1"},  // build metadata is higher than none
      {"0.1.3+build.1", "0.1.3+build.2"},
      {"0.1.3-rc.1+zzz", "0.1.3"},  // the pre-release decides before the build
      {"0.1.3+9", "0.1.3+10"},
  };
  for (const auto& c : cases) {
    auto low = parse_version(c.lower);
    auto high = parse_version(c.higher);
    // Both results are checked before they are dereferenced, because reading the value of a failed
    // std::expected is undefined. A failure here leaves the whole test, so later pairs are not
    // tried.
    ASSERT_TRUE(low && high) << c.lower << " " << c.higher;
    EXPECT_LT(*low, *high) << c.lower << " < " << c.higher;
    EXPECT_GT(*high, *low) << c.higher << " > " << c.lower;
  }
}

TEST(Version, EqualVersions) {
  const Ordered cases[] = {
      {"0.1.3", "0.1.3"}, {"1.0.0-rc.1", "1.0.0-rc.1"}, {"2.0.0+x", "2.0.0+x"}};
  for (const auto& c : cases) EXPECT_EQ(*parse_version(c.lower), *parse_version(c.higher));
}

TEST(Version, ParsesItsParts) {
  auto v = parse_version("10.20.30-rc.1+build.5");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 10u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 30u);
  EXPECT_EQ(v->pre_release, "rc.1");
  EXPECT_EQ(v->build, "build.5");
  EXPECT_EQ(v->to_string(), "10.20.30-rc.1+build.5");
}

TEST(Version, RefusesMalformedTexts) {
  // The last text is a 20-digit major number above the 64-bit maximum of 18446744073709551615, so
  // it fails on range and not on form. "1.2.3-01" fails only because a numeric pre-release
  // identifier may not start with a zero.
  const char* cases[] = {"",
                         "1",
                         "1.2",
                         "1.2.3.4",
                         "v1.2.3",
                         "01.2.3",
                         "1.2.3-",
                         "1.2.3+",
                         "1.2.3-a..b",
                         "1.2.3-01",
                         "1.2.3-a b",
                         "1.x.3",
                         "99999999999999999999.0.0"};
  for (const char* text : cases) EXPECT_FALSE(parse_version(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace vantrel::updater
