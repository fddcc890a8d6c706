#pragma once

// The interface files compiled into the program: each file one Brotli stream under its
// path ("/index.html", "/assets/index-abc.js"), sorted by path, with the SHA-256 hash of
// every script file. The table is generated at build time by tools/asset-pack.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::host::assets {

struct AssetEntry {
  std::string_view path;                  // begins with "/"
  std::span<const unsigned char> brotli;  // the file as one Brotli stream
};

struct ScriptHash {
  std::string_view kind;  // "script"
  std::string_view text;  // "'sha256-" + Base64 of the digest + "'"
};

// The decoded bytes of a Brotli stream, or nothing when it does not decode.
std::optional<std::vector<unsigned char>> brotli_decode(std::span<const unsigned char> stream);

class AssetTable {
 public:
  // `entries` must be sorted by path (bytewise) and unique.
  AssetTable(std::span<const AssetEntry> entries, std::span<const ScriptHash> script_hashes)
      : entries_(entries), script_hashes_(script_hashes) {}

  // The decoded file under `key` ("\" counts as "/", a missing leading "/" is added),
  // or nothing when the key is not in the table or its stream does not decode. Decodes
  // afresh on every call; nothing is cached.
  std::optional<std::vector<unsigned char>> get(std::string_view key) const;

  std::span<const AssetEntry> entries() const noexcept { return entries_; }

  // The script hashes of a page: the table's own, then the page's (none are kept).
  std::vector<ScriptHash> script_hashes(std::string_view page) const;

 private:
  std::span<const AssetEntry> entries_;
  std::span<const ScriptHash> script_hashes_;
};

}  // namespace vantrel::host::assets
