#pragma once

// Test keys and signatures made with the minisign tool itself.

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "test_db.hpp"

namespace vantrel::updater::testing {

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::string base64(std::string_view text) {
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

inline void run_command(const std::string& command) {
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A minisign key pair in a temporary folder, without a password.
class MinisignKey {
 public:
  MinisignKey() {
    run_command("minisign -G -W -p " + (dir_ / "key.pub").string() + " -s " +
                (dir_ / "key.sec").string());
  }
  // Base64 of the public-key file, as the program is built with it.
  std::string public_key_base64() const { return base64(read_text(dir_ / "key.pub")); }

  // Base64 of the signature file for `data`: prehashed unless `legacy`.
  std::string sign(std::span<const std::uint8_t> data, bool legacy = false) {
    auto file = dir_.path() / ("data" + std::to_string(counter_++));
    write_bytes(file, data);
    run_command(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s " +
                (dir_ / "key.sec").string() + " -m " + file.string() + " -x " + file.string() +
                ".minisig -t 'signed by the test'");
    return base64(read_text(file.string() + ".minisig"));
  }

 private:
  host::testing::TempDir dir_;
  int counter_ = 0;
};

inline std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

}  // namespace vantrel::updater::testing
