/*
 * Decides whether downloaded bytes carry a valid minisign signature from the holder of a given
 * key. verify_minisign unwraps the outer Base64 of both inputs, splits the resulting text into
 * lines and decodes the binary fields from them. It then matches the key ids, checks the signature
 * over the data or its digest, and finally checks the global signature that covers the trusted
 * comment. Each stage depends on the sizes established by the one before, and the first failure
 * ends the check.
 */
#include "updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace vantrel::updater {
namespace {

constexpr std::size_t kKeyIdSize = 8;
// Two algorithm bytes, the key id and the key: 2 + 8 + 32 = 42 bytes. A signature line is 2 + 8 +
// 64 = 74 bytes.
constexpr std::size_t kPublicKeyLineSize = 2 + kKeyIdSize + crypto_sign_PUBLICKEYBYTES;
constexpr std::size_t kSignatureLineSize = 2 + kKeyIdSize + crypto_sign_BYTES;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first character it cannot decode and still
  // reports success. Comparing end with the end of the text is what refuses trailing characters.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(length);
  return out;
}

// The lines are views into text, so its buffer must outlive them. A final newline adds no empty
// line: "a\n" gives one line, "a\n\n" gives "a" and an empty one.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    auto line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

struct PublicKey {
  std::array<std::uint8_t, kKeyIdSize> key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> key{};
};

// The first line that is neither empty nor an untrusted comment decides the result; if it is
// malformed, later lines are not tried. A file with just the key line is accepted too.
std::optional<PublicKey> read_public_key(std::string_view file_base64) {
  auto file = base64_decode(file_base64);
  if (!file) return std::nullopt;
  std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  // The key line is the first line that is not a comment.
  for (auto line : lines_of(text)) {
    if (line.empty() || line.starts_with(kUntrustedPrefix)) continue;
    auto bytes = base64_decode(line);
    if (!bytes || bytes->size() != kPublicKeyLineSize || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
      return std::nullopt;
    PublicKey key;
    std::copy_n(bytes->begin() + 2, kKeyIdSize, key.key_id.begin());
    std::copy_n(bytes->begin() + 2 + kKeyIdSize, crypto_sign_PUBLICKEYBYTES, key.key.begin());
    return key;
  }
  return std::nullopt;
}

// The BLAKE2b-512 digest of `data`, taken a piece at a time so that a stop request is
// seen within one piece; nothing when stopped.
std::optional<std::array<std::uint8_t, crypto_generichash_BYTES_MAX>> digest_of(
    std::span<const std::uint8_t> data, const std::atomic<bool>* stop) {
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  // Hashing in pieces gives the same digest as hashing in one call. For 10 MiB the pieces are 4, 4
  // and 2 MiB, with stop read before each. Empty data skips the loop and yields the digest of
  // nothing.
  for (std::size_t at = 0; at < data.size(); at += kPiece) {
    if (stop != nullptr && stop->load()) return std::nullopt;
    const auto piece = data.subspan(at, std::min(kPiece, data.size() - at));
    crypto_generichash_update(&state, piece.data(), piece.size());
  }
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

}  // namespace

std::expected<void, std::string> verify_minisign(std::string_view public_key_base64,
                                                 std::string_view signature_base64,
                                                 std::span<const std::uint8_t> data,
                                                 const std::atomic<bool>* stop) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) return std::unexpected(std::string("the crypto library failed to start"));
  auto fail = [](std::string_view text) { return std::unexpected(std::string(text)); };

  auto signature_file = base64_decode(signature_base64);
  if (!signature_file)
    return std::unexpected(
        "The signature " + std::string(signature_base64) +
        " could not be decoded: it must be a valid Base64 string holding the contents of the "
        ".sig file made when the installer was packaged");
  auto public_key = read_public_key(public_key_base64);
  if (!public_key) return fail(kInvalidEncoding);

  std::string_view text(reinterpret_cast<const char*>(signature_file->data()),
                        signature_file->size());
  auto lines = lines_of(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Exactly four lines must remain once trailing blank ones are dropped. This also makes the
  // indexes below valid and guarantees the prefix that is cut from the trusted comment later.
  if (lines.size() != 4 || !lines[2].starts_with(kTrustedPrefix)) return fail(kInvalidEncoding);
  auto signature_line = base64_decode(lines[1]);
  auto global_signature = base64_decode(lines[3]);
  if (!signature_line || signature_line->size() != kSignatureLineSize || !global_signature ||
      global_signature->size() != crypto_sign_BYTES)
    return fail(kInvalidEncoding);

  // These pointers look into signature_line, whose exact length was checked above, so it must stay
  // alive and unchanged until the end.
  const std::uint8_t* algorithm = signature_line->data();
  const std::uint8_t* key_id = algorithm + 2;
  const std::uint8_t* signature = key_id + kKeyIdSize;
  bool prehashed = algorithm[0] == 'E' && algorithm[1] == 'D';
  bool legacy = algorithm[0] == 'E' && algorithm[1] == 'd';
  if (!prehashed && !legacy) return fail(kUnsupportedAlgorithm);
  // The id only tells which key was used and proves nothing about the data. Comparing it before
  // the hashing gives a wrong key its own message without reading the whole installer.
  if (!std::equal(key_id, key_id + kKeyIdSize, public_key->key_id.begin()))
    return fail(kDifferentKey);

  int rc;
  if (prehashed) {
    auto digest = digest_of(data, stop);
    if (!digest) return fail(kVerificationStopped);
    rc = crypto_sign_verify_detached(signature, digest->data(), digest->size(),
                                     public_key->key.data());
  } else {
    rc = crypto_sign_verify_detached(signature, data.data(), data.size(), public_key->key.data());
  }
  if (rc != 0) return fail(kVerificationFailed);

  auto trusted_comment = lines[2].substr(kTrustedPrefix.size());
  // The global signature covers the 64 signature bytes followed by the comment text without its
  // prefix. Without this check the trusted comment could be altered while the data signature still
  // held.
  std::vector<std::uint8_t> global_message(signature, signature + crypto_sign_BYTES);
  global_message.insert(global_message.end(), trusted_comment.begin(), trusted_comment.end());
  if (crypto_sign_verify_detached(global_signature->data(), global_message.data(),
                                  global_message.size(), public_key->key.data()) != 0)
    return fail(kVerificationFailed);
  return {};
}

}  // namespace vantrel::updater
