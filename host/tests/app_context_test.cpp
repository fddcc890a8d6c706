/*
 * Checks the start-up context that generate_context_on_thread builds from the fixture assets, and
 * the version parser behind one of its fields. The first test generates one context and reads it
 * through: identity, window, plug-in settings, package data, then the parts used at run time. The
 * second runs SemVer::parse over a table of accepted and refused strings. The two tests share no
 * state.
 */
#include "config/app_context.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "assets/embedded.hpp"

namespace {

using namespace vantrel::host;
using config::SemVer;

TEST(AppContext, HoldsTheFixedIdentityWindowAndPluginSettings) {
  const auto& assets = assets::fixture_assets();
  auto context = config::generate_context_on_thread(assets);
  // This has to stop the test, because the lines below dereference the context and keep references
  // into it.
  ASSERT_TRUE(context.has_value()) << context.error();
  const auto& c = context->config;
  EXPECT_EQ(c.identifier, "com.user.vantrel");
  EXPECT_EQ(c.product_name, "Vantrel");
  EXPECT_EQ(c.version, "0.1.3");
  EXPECT_FALSE(c.content_security_policy);

  ASSERT_EQ(c.windows.size(), 1u);
  const auto& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Vantrel");
  EXPECT_EQ(w.width, 1400.0);
  EXPECT_EQ(w.height, 800.0);
  EXPECT_TRUE(w.resizable && w.decorations && w.visible && w.focus && w.create);
  EXPECT_FALSE(w.center || w.maximized || w.fullscreen || w.incognito || w.use_https_scheme ||
               w.javascript_disabled || w.always_on_top);

  // Plug-in settings in their order, with the build's update settings.
  const std::string endpoint{config::update_endpoint()};
  const std::string pubkey{config::update_pubkey()};
  // Comparing dumped text also pins the key order, which comparing single values would not. The
  // endpoint and key are spliced in raw, so they must contain nothing that JSON would escape.
  EXPECT_EQ(c.plugins.dump(),
            R"({"sql":{"preload":["sqlite:vantrel.db"]},"updater":{"endpoints":[")" + endpoint +
                R"("],"pubkey":")" + pubkey + R"(","windows":{"installMode":"passive"}}})");
  EXPECT_TRUE(endpoint.starts_with("https://"));
  EXPECT_TRUE(endpoint.ends_with("/latest.json"));
  EXPECT_EQ(endpoint.find("{{"), std::string::npos);
  // 152 Base64 characters are 38 groups of four and decode to 114 bytes, so a buffer of 152 is
  // ample. EVP_DecodeBlock returns -1 on malformed input and counts padding as zero bytes in its
  // length, so the checks below look at the start and search inside the text instead of comparing
  // it whole.
  ASSERT_EQ(pubkey.size(), 152u);
  std::vector<unsigned char> decoded(pubkey.size());
  const int length =
      EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(pubkey.data()),
                      static_cast<int>(pubkey.size()));
  ASSERT_GT(length, 0);
  const std::string key_file(decoded.begin(), decoded.begin() + length);
  EXPECT_TRUE(key_file.starts_with("untrusted comment: minisign public key ")) << key_file;
  // A minisign key line starts with RW, the Base64 form of its leading algorithm bytes "Ed".
  EXPECT_NE(key_file.find("\nRW"), std::string::npos);

  EXPECT_EQ(context->package.name, "Vantrel");
  EXPECT_EQ(context->package.package_name, "vantrel");
  EXPECT_EQ(context->package.authors, "you");
  EXPECT_EQ(context->package.version.major, 0u);
  EXPECT_EQ(context->package.version.minor, 1u);
  EXPECT_EQ(context->package.version.patch, 3u);
  EXPECT_TRUE(context->package.version.pre_release.empty());

  // The context points at the caller's table instead of owning a copy, so the table must outlive
  // it.
  EXPECT_EQ(context->assets, &assets);
  EXPECT_EQ(context->default_window_icon.width, 32u);
  // 4096 bytes are 32 x 32 pixels at four bytes each.
  EXPECT_EQ(context->default_window_icon.rgba.size(), 4096u);
  EXPECT_EQ(context->manifests.size(), 14u);
  // One admitted and one refused command together rule out an authority that gives the same answer
  // to everything.
  EXPECT_TRUE(context->authority->admit("plugin:sql|execute", "main", true).has_value());
  EXPECT_FALSE(context->authority->admit("plugin:window|set_title", "main", true).has_value());
  EXPECT_EQ(c.bundle.external_programs, std::vector<std::string>{"binaries/vantrel-mcp"});
}

TEST(SemVer, ParsesTheVersionFormAndRefusesOthers) {
  struct Row {
    const char* text;
    bool ok;
    std::uint64_t major, minor, patch;
    const char* pre;
    const char* build;
  };
  // In the fifth row the hyphen after the plus belongs to the build part, so the text splits into
  // "rc.1" and "sha-abc". The refused rows cover too few or too many numbers, a leading zero, a
  // letter, an empty pre-release, an empty identifier between dots, a prefix and empty text.
  const std::vector<Row> rows = {
      {"0.1.3", true, 0, 1, 3, "", ""},
      {"10.20.30", true, 10, 20, 30, "", ""},
      {"1.2.3-beta.1", true, 1, 2, 3, "beta.1", ""},
      {"1.2.3+build.7", true, 1, 2, 3, "", "build.7"},
      {"1.2.3-rc.1+sha-abc", true, 1, 2, 3, "rc.1", "sha-abc"},
      {"1.2", false, 0, 0, 0, "", ""},
      {"1.2.3.4", false, 0, 0, 0, "", ""},
      {"01.2.3", false, 0, 0, 0, "", ""},
      {"1.2.x", false, 0, 0, 0, "", ""},
      {"1.2.3-", false, 0, 0, 0, "", ""},
      {"1.2.3-a..b", false, 0, 0, 0, "", ""},
      {"v1.2.3", false, 0, 0, 0, "", ""},
      {"", false, 0, 0, 0, "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    auto parsed = SemVer::parse(row.text);
    ASSERT_EQ(parsed.has_value(), row.ok);
    // A refused row has no parsed value to read; its zeros are fillers.
    if (!row.ok) continue;
    EXPECT_EQ(parsed->major, row.major);
    EXPECT_EQ(parsed->minor, row.minor);
    EXPECT_EQ(parsed->patch, row.patch);
    EXPECT_EQ(parsed->pre_release, row.pre);
    EXPECT_EQ(parsed->build_metadata, row.build);
  }
}

}  // namespace
