#pragma once

// Images as red, green, blue and alpha bytes, decoded by the toolkit's image library
// (PNG, JPEG, GIF, BMP, ICO and the other formats its loaders know).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vantrel::shell {

// width * height pixels, 4 bytes each, row by row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

std::expected<RgbaImage, std::string> decode_image(std::span<const std::uint8_t> bytes);
std::expected<RgbaImage, std::string> load_image(const std::filesystem::path& file);

}  // namespace vantrel::shell
