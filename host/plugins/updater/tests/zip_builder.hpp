/*
 * Packs name and content pairs into a zip file in a temporary folder and returns the bytes of the
 * finished file.
 */
#pragma once

// Builds real zip archives for tests with libzip.

#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "signing.hpp"

namespace vantrel::updater::testing {

inline std::vector<std::uint8_t> make_zip(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  host::testing::TempDir dir;
  auto path = dir / "archive.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [name, content] : entries) {
    // The source refers to the entry's own memory (the final 0 tells libzip not to free it), so
    // the entries must stay alive until zip_close has read them.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  EXPECT_EQ(zip_close(archive), 0);
  auto text = read_text(path);
  return {text.begin(), text.end()};
}

}  // namespace vantrel::updater::testing
