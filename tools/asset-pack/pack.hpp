#pragma once

// The build step that turns the interface's build folder into the asset table compiled
// into the program: every file Brotli-compressed (22-bit window) under its path with a
// leading "/", sorted by path, each stream checked to decode back to its source, and the
// SHA-256 hash of every ".js" file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace vantrel::tools::asset_pack {

struct PackedFile {
  std::string path;                  // "/assets/index.js"
  std::vector<std::uint8_t> source;  // the file's bytes
  std::vector<std::uint8_t> brotli;  // one Brotli stream
};

struct PackedTable {
  std::vector<PackedFile> files;           // sorted by path
  std::vector<std::string> script_hashes;  // "'sha256-...'" in path order of the scripts
};

// Reads and compresses every regular file under `folder`.
std::expected<PackedTable, std::string> pack_folder(const std::filesystem::path& folder,
                                                    int quality = 11);

// Fails, naming the first entry, when a stream does not decode back to its source.
std::expected<void, std::string> verify(const PackedTable& table);

// "'sha256-" + Base64 (standard alphabet, padded) of the SHA-256 digest + "'".
std::string script_hash(const std::vector<std::uint8_t>& bytes);

// The C++ source defining `const AssetTable& vantrel::host::assets::FUNCTION()`.
std::string emit_cpp(const PackedTable& table, const std::string& function);

}  // namespace vantrel::tools::asset_pack
