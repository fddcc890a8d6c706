/*
 * Packs small temporary folders and checks that the resulting table is ordered, hashed and
 * reversible. Files go to disk first, pack_folder turns them into entries holding path, source and
 * Brotli stream, and verify decodes each stream and compares it with its source. The damage test
 * alters copies of a good table to see verify fail. The last test packs the fixture folder at run
 * time and compares it with the table compiled into the program, so the two must stay in step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "assets/embedded.hpp"
#include "pack.hpp"
#include "test_db.hpp"

namespace {

using namespace vantrel;
using host::testing::TempDir;
namespace pack = tools::asset_pack;

// The temporary stream closes at the end of its statement, so the bytes are on disk before the
// folder is packed. Binary mode keeps line endings as given.
void write(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream{file, std::ios::binary} << bytes;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(AssetPack, PacksEveryFileUnderItsSlashPathWithScriptHashesInPathOrder) {
  TempDir dir;
  // The explicit length keeps the zero bytes; without it the string would end after "wOF2".
  const std::string font("wOF2\x00\x01\x00\x00\x10\xff\xfe", 11);
  write(dir / "index.html", "<!doctype html><p>hi</p>");
  // z-last.js is written before a-first.js, so the expected order can't come from the order of
  // creation.
  write(dir / "assets/z-last.js", "abc");
  write(dir / "assets/a-first.js", "");
  write(dir / "assets/style.css", "p{}");
  write(dir / "assets/fonts/inter latin.woff2", font);
  write(dir / "empty.txt", "");

  auto table = pack::pack_folder(dir.path());
  ASSERT_TRUE(table.has_value()) << table.error();
  std::vector<std::string> paths;
  for (const auto& file : table->files) paths.push_back(file.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/assets/a-first.js",
                                             "/assets/fonts/inter latin.woff2", "/assets/style.css",
                                             "/assets/z-last.js", "/empty.txt", "/index.html"}));
  EXPECT_TRUE(pack::verify(*table).has_value());
  // Index 1 is the font in sorted order, since "fonts" comes after "a-first.js" and before
  // "style.css".
  EXPECT_EQ(text_of(table->files[1].source), font);
  // SHA-256 of "" and of "abc", in the quoted Base64 form.
  EXPECT_EQ(table->script_hashes,
            (std::vector<std::string>{"'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='",
                                      "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"}));
  // Eight characters of quote and prefix, 44 of Base64 for 32 bytes, and the closing quote make
  // 53.
  EXPECT_EQ(table->script_hashes[1].size(), 53u);
  for (const auto& file : table->files) {
    // Decoding with the host's own decoder shows that the packer's streams are readable by the
    // program that serves them.
    auto decoded = host::assets::brotli_decode(file.brotli);
    ASSERT_TRUE(decoded.has_value()) << file.path;
    EXPECT_EQ(*decoded, file.source) << file.path;
  }
}

TEST(AssetPack, VerifyNamesAnEntryThatDoesNotDecodeBack) {
  TempDir dir;
  write(dir / "index.html", std::string(5000, 'x'));
  write(dir / "app.js", "console.log('vantrel');");
  auto table = pack::pack_folder(dir.path());
  ASSERT_TRUE(table.has_value());

  struct Damage {
    const char* name;
    void (*apply)(pack::PackedFile&);
  };
  // Each change breaks the match in another way: a stream cut short, a corrupt byte, an intact
  // stream with a byte left over, and an intact stream whose source differs in its last character.
  const std::vector<Damage> damages = {
      {"truncated", [](pack::PackedFile& f) { f.brotli.resize(f.brotli.size() / 2); }},
      {"flipped", [](pack::PackedFile& f) { f.brotli[f.brotli.size() / 2] ^= 0x5a; }},
      {"trailing bytes", [](pack::PackedFile& f) { f.brotli.push_back(0); }},
      {"other source", [](pack::PackedFile& f) { f.source.back() = 'y'; }},
  };
  for (const auto& damage : damages) {
    // Working on a fresh copy keeps one damage from carrying over into the next. Index 1 is the
    // page because "/app.js" sorts first.
    auto broken = *table;
    damage.apply(broken.files[1]);  // "/index.html"
    auto checked = pack::verify(broken);
    ASSERT_FALSE(checked.has_value()) << damage.name;
    EXPECT_EQ(checked.error(), "entry does not decode back to its source: /index.html");
  }
  EXPECT_FALSE(pack::pack_folder(dir / "missing").has_value());
}

TEST(AssetPack, TheCompiledStandInTableHoldsExactlyTheFilesOfItsFolder) {
  const std::filesystem::path folder = FIXTURE_PAGE_DIR;
  auto packed = pack::pack_folder(folder);
  ASSERT_TRUE(packed.has_value());
  const auto& compiled = host::assets::fixture_assets();
  // Equal sizes must be certain before the loop uses one index for both tables.
  ASSERT_EQ(compiled.entries().size(), packed->files.size());
  for (std::size_t i = 0; i < packed->files.size(); ++i) {
    EXPECT_EQ(compiled.entries()[i].path, packed->files[i].path);
    auto bytes = compiled.get(packed->files[i].path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, packed->files[i].source);
  }
  ASSERT_EQ(compiled.script_hashes("/index.html").size(), 1u);
  EXPECT_EQ(compiled.script_hashes("/index.html")[0].text, packed->script_hashes[0]);
  EXPECT_EQ(compiled.script_hashes("/index.html")[0].kind, "script");
  // Whatever the build embedded, it has a page.
  EXPECT_TRUE(host::assets::embedded_assets().get("/index.html").has_value());
}

}  // namespace
