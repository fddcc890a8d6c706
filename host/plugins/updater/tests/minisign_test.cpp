/*
 * Checks verify_minisign against keys and signatures made by the minisign tool, so the verifier is
 * measured against an independent implementation. A test signs some bytes, then passes the result
 * on as it is or damages one part of it first. Key and signature both travel as Base64 of a whole
 * minisign file, so the helpers decode that outer layer, change the text inside and encode it
 * again. The last tests cover a large input, a stop request and an unreadable public key.
 */
#include "updater/minisign.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "signing.hpp"

namespace vantrel::updater {
namespace {

using testing::base64;
using testing::bytes_of;
using testing::MinisignKey;

// Decodes the Base64 signature file, lets `edit` change its text, encodes it again.
template <typename Edit>
std::string edited(const std::string& signature_base64, Edit edit) {
  // Decoded data is shorter than its Base64 text, so a buffer of the text's size is large enough;
  // `length` then tells how much of it was filled.
  std::vector<unsigned char> raw(signature_base64.size());
  std::size_t length = 0;
  sodium_base642bin(raw.data(), raw.size(), signature_base64.data(), signature_base64.size(),
                    nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  std::string text(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(length));
  edit(text);
  return base64(text);
}

// Replaces the first two bytes (the algorithm) of the signature line.
std::string with_algorithm(const std::string& signature_base64, const char* algorithm) {
  return edited(signature_base64, [&](std::string& text) {
    // The signature is the second line of the file, after the untrusted comment, so it runs from
    // the first newline to the next one.
    auto start = text.find('\n') + 1;
    auto end = text.find('\n', start);
    std::vector<unsigned char> line(end - start);
    std::size_t length = 0;
    sodium_base642bin(line.data(), line.size(), text.data() + start, end - start, nullptr, &length,
                      nullptr, sodium_base64_VARIANT_ORIGINAL);
    // `algorithm` needs at least two characters. The key id and signature bytes after these two
    // stay as they were, so the algorithm is the only thing wrong with the result.
    line[0] = static_cast<unsigned char>(algorithm[0]);
    line[1] = static_cast<unsigned char>(algorithm[1]);
    // Only the first `length` bytes are encoded: the buffer was sized for the Base64 text and has
    // unused bytes at its end.
    text.replace(start, end - start,
                 base64(std::string_view(reinterpret_cast<const char*>(line.data()), length)));
  });
}

// Holds two unrelated key pairs shared by the tests: `key_` is the one verified against,
// `other_key_` makes signatures that must not match it.
class MinisignVerify : public ::testing::Test {
 protected:
  // Key pairs are made once per suite: making one runs the minisign tool.
  static void SetUpTestSuite() {
    key_ = std::make_unique<MinisignKey>();
    other_key_ = std::make_unique<MinisignKey>();
  }
  static void TearDownTestSuite() {
    key_.reset();
    other_key_.reset();
  }
  static inline std::unique_ptr<MinisignKey> key_;
  static inline std::unique_ptr<MinisignKey> other_key_;
};

TEST_F(MinisignVerify, AcceptsPrehashedAndLegacySignaturesOfTheTool) {
  auto data = bytes_of("MZ the installer bytes");
  // The tool signs a digest of the data by default and the data itself in legacy mode. Both kinds
  // must verify with the same public key.
  for (bool legacy : {false, true}) {
    auto signature = key_->sign(data, legacy);
    auto ok = verify_minisign(key_->public_key_base64(), signature, data);
    EXPECT_TRUE(ok) << (legacy ? "legacy: " : "prehashed: ") << ok.error();
  }
}

TEST_F(MinisignVerify, RefusesWithTheExactTexts) {
  auto data = bytes_of("MZ the installer bytes");
  auto good = key_->sign(data);
  auto changed = bytes_of("MZ the installer bytes, changed");
  struct Case {
    const char* what;
    std::string signature;
    std::vector<std::uint8_t> data;
    std::string error;
  };
  // The edits depend on the four-line layout of the file. For "three lines", the search starts at
  // size - 2 to skip the final newline, so it finds the one before the last line and cuts from
  // there. For the missing trusted comment, the leading newline in the search keeps it from
  // matching inside `untrusted comment: ` on the first line. The trusted comment is itself signed,
  // so changing only the case of its letters must fail verification.
  const Case cases[] = {
      {"another key", other_key_->sign(data), data,
       "The signature was created with a different key than the one provided"},
      {"changed installer", good, changed, "The signature verification failed"},
      {"changed installer, legacy", key_->sign(data, true), changed,
       "The signature verification failed"},
      {"changed trusted comment",
       edited(good, [](std::string& t) { t.replace(t.find("signed by"), 6, "SIGNED"); }), data,
       "The signature verification failed"},
      {"unknown algorithm", with_algorithm(good, "XY"), data,
       "This signature algorithm is not supported by this implementation"},
      {"three lines", edited(good, [](std::string& t) { t.erase(t.rfind('\n', t.size() - 2)); }),
       data, "Invalid encoding in minisign data"},
      {"no trusted comment line",
       edited(good,
              [](std::string& t) { t.replace(t.find("\ntrusted comment: ") + 1, 7, "comment"); }),
       data, "Invalid encoding in minisign data"},
      {"not Base64", "%%%not base64%%%", data,
       "The signature %%%not base64%%% could not be decoded: it must be a valid Base64 string "
       "holding the contents of the .sig file made when the installer was packaged"},
  };
  for (const auto& c : cases) {
    // The public key is the same in each row, so the other key's signature is refused for its
    // origin even though it fits the data.
    auto result = verify_minisign(key_->public_key_base64(), c.signature, c.data);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
  }
}

TEST_F(MinisignVerify, ALargeInstallerIsDigestedInPiecesAndAStopEndsIt) {
  // Longer than two pieces of the digest, and not a whole number of them.
  std::vector<std::uint8_t> data(9 * 1024 * 1024 + 7);
  // The cast keeps the low eight bits: index 9 gives 279, stored as 23.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
  const auto signature = key_->sign(data);
  std::atomic<bool> stop = false;
  auto ok = verify_minisign(key_->public_key_base64(), signature, data, &stop);
  EXPECT_TRUE(ok) << ok.error();
  // The flipped bit is in the last byte, inside the short final piece, so a digest that left out
  // the remainder would still accept this data.
  data.back() ^= 1;
  auto changed = verify_minisign(key_->public_key_base64(), signature, data, &stop);
  ASSERT_FALSE(changed);
  EXPECT_EQ(changed.error(), kVerificationFailed);

  // The data is still the changed one, so a full run would report a failed verification. Expecting
  // the other text shows that a stop is not mistaken for a bad signature.
  stop = true;
  auto stopped = verify_minisign(key_->public_key_base64(), signature, data, &stop);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), kVerificationStopped);
}

TEST_F(MinisignVerify, RefusesABrokenPublicKey) {
  auto data = bytes_of("MZ");
  // The outer Base64 is valid and the text has its comment line, so the refusal comes from the
  // second line, which holds no key.
  auto result =
      verify_minisign(base64("untrusted comment: x\nnot a key\n"), key_->sign(data), data);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Invalid encoding in minisign data");
}

}  // namespace
}  // namespace vantrel::updater
