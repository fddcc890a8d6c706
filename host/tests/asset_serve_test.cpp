/*
 * Serves URLs from a real packed table and checks status, content type, body and log lines. Table
 * writes the given files to a temporary folder, packs them and keeps the entries; the serve helper
 * calls the function under test, checks the headers common to the answers and flattens the rest
 * into a Served for comparison. The tests cover the normal lookup with its fallbacks, an entry
 * that no longer decodes, and a table with no page to fall back to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "assets/serve.hpp"
#include "pack.hpp"
#include "test_db.hpp"

namespace {

using namespace vantrel;
using host::assets::AssetEntry;
using host::assets::AssetTable;
using host::assets::LogLevel;
namespace pack = tools::asset_pack;

constexpr const char* origin = "vantrel://localhost";
// Both byte strings hold zeros, so their lengths (16 and 8) are given; otherwise the icon would be
// empty and the image would stop after its eight-byte signature.
const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string ico("\0\0\1\0\1\0\x10\x10", 8);

// A real packed table held in memory for the test.
struct Table {
  pack::PackedTable packed;
  // Built from packed, so a test that alters a packed stream must also refresh its entry here
  // before calling table().
  std::vector<AssetEntry> entries;
  explicit Table(const std::vector<std::pair<std::string, std::string>>& files) {
    host::testing::TempDir dir;
    for (const auto& [path, bytes] : files) {
      // The leading slash has to go: joining a folder with "/index.html" would give that absolute
      // path and drop the folder.
      auto file = dir.path() / path.substr(1);
      std::filesystem::create_directories(file.parent_path());
      std::ofstream{file, std::ios::binary} << bytes;
    }
    packed = *pack::pack_folder(dir.path(), 5);
    for (const auto& f : packed.files) entries.push_back({f.path, f.brotli});
  }
  AssetTable table() const { return AssetTable{entries, {}}; }
};

// The tests refer to these by position, for example files[3] for the script, so a new file belongs
// at the end. Packed entries are sorted and have other positions.
const std::vector<std::pair<std::string, std::string>> files = {
    {"/index.html", "<!doctype html><div id=\"root\"></div>"},
    {"/about.html", "<!DOCTYPE html><p>about</p>"},
    {"/docs/index.html", "<html><p>docs</p></html>"},
    {"/assets/index-71cPrkKX.js", "export const a = 1;"},
    {"/assets/index-tyFFM6Wp.css", "body{}"},
    {"/assets/inter-latin-wght-normal-abc.woff2", std::string("wOF2\0\1\0\0", 8)},
    {"/assets/poppins-latin-400-normal-abc.woff", std::string("wOFF\0\1\0\0", 8)},
    {"/vantrelCalendar_light.png", png},
    {"/favicon.ico", ico},
    {"/logo.svg", "<?xml version=\"1.0\"?><svg/>"},
    {"/notes.txt", "plain words"},
    {"/README", "plain words"},
    {"/dir with space/\xc3\xa9t\xc3\xa9.txt", "summer"},
};

struct Served {
  int status;
  std::string type;
  std::string body;
  std::vector<std::string> log;
};

// Uses EXPECT checks because ASSERT needs a function that returns void. A failed header check is
// therefore reported while the row's own comparisons still run.
Served serve(const AssetTable& table, const std::string& url) {
  std::vector<std::string> log;
  auto response =
      host::assets::serve(table, url, origin, [&](LogLevel level, std::string_view line) {
        log.push_back((level == LogLevel::debug ? "debug: " : "error: ") + std::string{line});
      });
  // Together with the checks below, this means exactly a content type and an allowed origin, and
  // no content security policy header.
  EXPECT_EQ(response.headers.size(), 2u);
  std::string type;
  std::string allow_origin;
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Type") type = value;
    if (name == "Access-Control-Allow-Origin") allow_origin = value;
    EXPECT_NE(name, "Content-Security-Policy");
  }
  EXPECT_EQ(allow_origin, origin);
  return {response.status, type, {response.body.begin(), response.body.end()}, log};
}

TEST(Serve, AnswersByPathWithFallbacksAndContentTypes) {
  Table held{files};
  auto table = held.table();
  const std::string index = files[0].second;
  // Builds the three debug lines for a path found nowhere, in the order the fallbacks are tried. A
  // row that succeeds earlier expects just the first one or two.
  auto fallbacks = [](const std::string& path) {
    return std::vector<std::string>{
        "debug: Asset `" + path + "` not found; fallback to " + path + ".html",
        "debug: Asset `" + path + "` not found; fallback to " + path + "/index.html",
        "debug: Asset `" + path + "` not found; fallback to index.html"};
  };
  struct Row {
    std::string url;
    std::string type;
    std::string body;
    std::vector<std::string> log;
  };
  // The URL is cut at the first "?" or "#", percent escapes are decoded, a backslash counts as a
  // slash, and a trailing slash is dropped: "day/2026-12-17/" is looked up as "day/2026-12-17".
  // The byte FF is not valid UTF-8 and becomes the replacement character EF BF BD, while the stray
  // "%" in "50%" stays as it is. README has no extension and is typed text/html.
  const std::vector<Row> rows = {
      {"vantrel://localhost", "text/html", index, {}},
      {"vantrel://localhost/", "text/html", index, {}},
      {"vantrel://localhost/index.html", "text/html", index, {}},
      {"vantrel://localhost/assets/index-71cPrkKX.js", "text/javascript", files[3].second, {}},
      {"vantrel://localhost/assets/index-tyFFM6Wp.css?v=2#top", "text/css", files[4].second, {}},
      {"vantrel://localhost/assets/index-tyFFM6Wp.css#a?b", "text/css", files[4].second, {}},
      {"vantrel://localhost/assets/inter-latin-wght-normal-abc.woff2",
       "application/font-woff",
       files[5].second,
       {}},
      {"vantrel://localhost/assets/poppins-latin-400-normal-abc.woff",
       "application/font-woff",
       files[6].second,
       {}},
      {"vantrel://localhost/vantrelCalendar_light.png", "image/png", png, {}},
      {"vantrel://localhost/favicon.ico", "image/vnd.microsoft.icon", ico, {}},
      {"vantrel://localhost/logo.svg", "image/svg+xml", files[9].second, {}},
      {"vantrel://localhost/notes.txt", "text/plain", "plain words", {}},
      {"vantrel://localhost/README", "text/html", "plain words", {}},
      {"vantrel://localhost/dir%20with%20space/%C3%A9t%C3%A9.txt", "text/plain", "summer", {}},
      {"vantrel://localhost/assets%5Cindex-71cPrkKX.js", "text/javascript", files[3].second, {}},
      // Client routes fall through to the page.
      {"vantrel://localhost/projects", "text/html", index, fallbacks("projects")},
      {"vantrel://localhost/day/2026-12-17/", "text/html", index, fallbacks("day/2026-12-17")},
      {"vantrel://localhost/assets/", "text/html", index, fallbacks("assets")},
      {"vantrel://localhost/about", "text/html", files[1].second, {fallbacks("about")[0]}},
      {"vantrel://localhost/docs",
       "text/html",
       files[2].second,
       {fallbacks("docs")[0], fallbacks("docs")[1]}},
      {"vantrel://localhost/%FFx", "text/html", index, fallbacks("\xEF\xBF\xBDx")},
      {"vantrel://localhost/100%25", "text/html", index, fallbacks("100%")},
      {"vantrel://localhost/50%", "text/html", index, fallbacks("50%")},
      // Another origin's address names no path: the page.
      {"https://example.org/assets/index-tyFFM6Wp.css", "text/html", index, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.url);
    auto served = serve(table, row.url);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.type, row.type);
    EXPECT_EQ(served.body, row.body);
    // The log tells a direct hit from a fallback, which the body alone can't do when both give the
    // index page.
    EXPECT_EQ(served.log, row.log);
  }
}

TEST(Serve, ADamagedEntryCountsAsMissing) {
  Table held{files};
  // Damage the main script's stream: the request falls through to the page, which is
  // then typed by its own bytes.
  const std::size_t script = 2;
  // In byte order "/README" and "/about.html" come before the assets, which puts the script at 2.
  // The assertion catches a change to the list that would move the damage to another file.
  ASSERT_EQ(held.entries[script].path, "/assets/index-71cPrkKX.js");
  held.packed.files[script].brotli.resize(3);
  held.entries[script].brotli = held.packed.files[script].brotli;
  auto served = serve(held.table(), "vantrel://localhost/assets/index-71cPrkKX.js");
  EXPECT_EQ(served.status, 200);
  EXPECT_EQ(served.type, "text/html");
  EXPECT_EQ(served.body, files[0].second);
  // The same three fallback steps as for a missing file, with no extra line about the damage.
  EXPECT_EQ(served.log.size(), 3u);
}

TEST(Serve, WithoutAPageAnswers500WithTheErrorText) {
  // With a script as the sole file, the last fallback to index.html fails too.
  Table held{{{"/assets/a.js", "1"}}};
  auto served = serve(held.table(), "vantrel://localhost/calendar?x=1");
  EXPECT_EQ(served.status, 500);
  EXPECT_EQ(served.type, "text/plain");
  // The error names the looked-up path, without leading slash or query.
  EXPECT_EQ(served.body, "asset not found: calendar");
  // Three debug lines for the fallbacks, then the error; the size must hold before index 3 is
  // read.
  ASSERT_EQ(served.log.size(), 4u);
  EXPECT_EQ(served.log[3], "error: asset not found: calendar");
}

}  // namespace
