#include "pack.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace vantrel::tools::asset_pack {
namespace {

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in{file, std::ios::binary};
  if (!in) return std::unexpected("cannot read " + file.string());
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>{in}, {}};
  if (in.bad()) return std::unexpected("cannot read " + file.string());
  return bytes;
}

std::expected<std::vector<std::uint8_t>, std::string> compress(const std::vector<std::uint8_t>& in,
                                                               int quality) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(in.size()) + 16);
  std::size_t size = out.size();
  if (BrotliEncoderCompress(quality, 22, BROTLI_MODE_GENERIC, in.size(), in.data(), &size,
                            out.data()) != BROTLI_TRUE) {
    return std::unexpected(std::string{"Brotli compression failed"});
  }
  out.resize(size);
  return out;
}

// True when `stream` is exactly one Brotli stream (nothing after its end) whose
// decoded bytes equal `expected`.
bool decodes_to(const std::vector<std::uint8_t>& stream,
                const std::vector<std::uint8_t>& expected) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state{
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance};
  if (!state) return false;
  std::vector<std::uint8_t> out(expected.size() + 1);
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::size_t available_out = out.size();
  std::uint8_t* next_out = out.data();
  auto result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out,
                                              &next_out, nullptr);
  const auto size = static_cast<std::size_t>(next_out - out.data());
  return result == BROTLI_DECODER_RESULT_SUCCESS && available_in == 0 && size == expected.size() &&
         std::equal(expected.begin(), expected.end(), out.begin());
}

std::string cpp_string(std::string_view text) {
  std::ostringstream out;
  out << '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c < 0x20 || c >= 0x7f || c == '?') {
      // Octal escapes stop after three digits, so no following character can join them.
      out << '\\' << static_cast<char>('0' + ((c >> 6) & 7))
          << static_cast<char>('0' + ((c >> 3) & 7)) << static_cast<char>('0' + (c & 7));
    } else {
      out << c;
    }
  }
  out << '"';
  return out.str();
}

}  // namespace

std::string script_hash(const std::vector<std::uint8_t>& bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  std::array<unsigned char, 4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1> base64{};
  EVP_EncodeBlock(base64.data(), digest.data(), static_cast<int>(digest.size()));
  return "'sha256-" + std::string{reinterpret_cast<const char*>(base64.data())} + "'";
}

std::expected<PackedTable, std::string> pack_folder(const std::filesystem::path& folder,
                                                    int quality) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return std::unexpected("not a folder: " + folder.string());
  }
  PackedTable table;
  for (auto it = std::filesystem::recursive_directory_iterator{folder, ec};
       !ec && it != std::filesystem::recursive_directory_iterator{}; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    PackedFile file;
    // Built up in place: g++ 12 reports a false overlap for "/" + string here.
    file.path = '/';
    file.path += std::filesystem::relative(it->path(), folder).generic_string();
    auto source = read_file(it->path());
    if (!source) return std::unexpected(source.error());
    file.source = std::move(*source);
    auto compressed = compress(file.source, quality);
    if (!compressed) return std::unexpected(compressed.error() + ": " + file.path);
    file.brotli = std::move(*compressed);
    table.files.push_back(std::move(file));
  }
  if (ec) return std::unexpected("cannot list " + folder.string() + ": " + ec.message());
  std::ranges::sort(table.files, {}, &PackedFile::path);
  for (const auto& file : table.files) {
    if (file.path.ends_with(".js")) table.script_hashes.push_back(script_hash(file.source));
  }
  return table;
}

std::expected<void, std::string> verify(const PackedTable& table) {
  for (const auto& file : table.files) {
    if (!decodes_to(file.brotli, file.source)) {
      return std::unexpected("entry does not decode back to its source: " + file.path);
    }
  }
  return {};
}

std::string emit_cpp(const PackedTable& table, const std::string& function) {
  std::ostringstream out;
  out << "// Generated by tools/asset-pack; do not edit.\n"
      << "#include \"assets/embedded.hpp\"\n\n"
      << "namespace vantrel::host::assets {\nnamespace {\n\n";
  for (std::size_t i = 0; i < table.files.size(); ++i) {
    const auto& bytes = table.files[i].brotli;
    out << "// " << table.files[i].path << ": " << table.files[i].source.size() << " bytes, "
        << bytes.size() << " stored\n";
    out << "constexpr unsigned char stream_" << i << "[] = {";
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      if (k % 24 == 0) out << "\n   ";
      out << ' ' << static_cast<unsigned>(bytes[k]) << ',';
    }
    if (bytes.empty()) out << "0";
    out << "\n};\n";
  }
  out << "\nconstexpr AssetEntry entries[] = {\n";
  for (std::size_t i = 0; i < table.files.size(); ++i) {
    out << "    {" << cpp_string(table.files[i].path) << ", {stream_" << i << ", "
        << table.files[i].brotli.size() << "}},\n";
  }
  if (table.files.empty()) out << "    {\"\", {}},\n";
  out << "};\n\nconstexpr ScriptHash script_hashes[] = {\n";
  for (const auto& hash : table.script_hashes)
    out << "    {\"script\", " << cpp_string(hash) << "},\n";
  if (table.script_hashes.empty()) out << "    {\"\", \"\"},\n";
  out << "};\n\n}  // namespace\n\n"
      << "const AssetTable& " << function << "() {\n"
      << "  static const AssetTable table{std::span{entries}.first(" << table.files.size() << "),\n"
      << "                                std::span{script_hashes}.first("
      << table.script_hashes.size() << ")};\n"
      << "  return table;\n}\n\n}  // namespace vantrel::host::assets\n";
  return out.str();
}

}  // namespace vantrel::tools::asset_pack
