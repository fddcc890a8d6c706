/*
 * Looks up a file by path in a sorted table and unpacks its Brotli stream into a fresh buffer.
 * AssetTable::get brings the key into the table's form, searches, and hands the entry's bytes to
 * brotli_decode.
 */
#include "assets/asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace vantrel::host::assets {

std::optional<std::vector<unsigned char>> brotli_decode(std::span<const unsigned char> stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state{
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance};
  if (!state) return std::nullopt;
  std::vector<unsigned char> out;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::vector<std::uint8_t> chunk(64 * 1024);
  // The decoder moves next_in and available_in itself, so each pass resumes where the last
  // stopped. 150 KiB of output takes three passes: 64, 64 and 22 KiB.
  for (;;) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk.data(), next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not one Brotli stream.
      if (available_in != 0) return std::nullopt;
      return out;
    }
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // an error, or the stream ended early
  }
}

std::optional<std::vector<unsigned char>> AssetTable::get(std::string_view key) const {
  std::string path;
  if (!key.starts_with('/') && !key.starts_with('\\')) path.push_back('/');
  path.append(key);
  std::ranges::replace(path, '\\', '/');
  auto it = std::ranges::lower_bound(entries_, std::string_view{path}, {}, &AssetEntry::path);
  // lower_bound gives the first path not less than the key, which may be a different one, hence
  // the comparison.
  if (it == entries_.end() || it->path != path) return std::nullopt;
  return brotli_decode(it->brotli);
}

std::vector<ScriptHash> AssetTable::script_hashes(std::string_view) const {
  // Copies the list, but the views in it still point at the table's text.
  return {script_hashes_.begin(), script_hashes_.end()};
}

}  // namespace vantrel::host::assets
