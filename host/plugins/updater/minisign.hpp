#pragma once

// Verification of minisign signatures (Ed25519; the prehashed kind signs the
// BLAKE2b-512 digest of the data, the legacy kind the data itself), with the global
// signature over the signature and its trusted comment.

#include <atomic>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::updater {

inline constexpr std::string_view kDifferentKey =
    "The signature was created with a different key than the one provided";
inline constexpr std::string_view kUnsupportedAlgorithm =
    "This signature algorithm is not supported by this implementation";
inline constexpr std::string_view kVerificationFailed = "The signature verification failed";
inline constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr std::string_view kVerificationStopped =
    "the signature check was stopped because the program is ending";

// `public_key_base64`: Base64 of a minisign public-key file (comment line and key line).
// `signature_base64`: Base64 of a minisign signature file (four lines).
// Succeeds only when both signatures hold for `data`; otherwise one of the texts above,
// or the text saying that the signature is not valid Base64. When `stop` is set and turns
// true, the digest of the prehashed kind stops between pieces with kVerificationStopped
// (the legacy kind's check is one call to the crypto library).
std::expected<void, std::string> verify_minisign(std::string_view public_key_base64,
                                                 std::string_view signature_base64,
                                                 std::span<const std::uint8_t> data,
                                                 const std::atomic<bool>* stop = nullptr);

}  // namespace vantrel::updater
