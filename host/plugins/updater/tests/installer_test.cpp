/*
 * Checks how downloaded update bytes become an installer file on disk and then a Windows command
 * line. Tables of cases cover the steps in order: telling the format from the first bytes, writing
 * or unpacking the installer into a temporary folder, quoting arguments, and building the command
 * for a setup program or an installer package. The commands are compared as text and not run.
 */
#include "updater/installer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "signing.hpp"
#include "zip_builder.hpp"

namespace vantrel::updater {
namespace {

using testing::bytes_of;
using testing::make_zip;
using testing::read_text;

// The whole signature has to match: the first four of the eight package bytes are Unknown, and so
// is "PK" followed by other letters. Empty input gives Unknown as well.
TEST(Installer, RecognisesFormatsByFirstBytes) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    BinaryFormat format;
  };
  const Case cases[] = {
      {bytes_of("MZ\x90"), BinaryFormat::SetupProgram},
      {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0}, BinaryFormat::InstallerPackage},
      {{0xD0, 0xCF, 0x11, 0xE0}, BinaryFormat::Unknown},  // cut short
      {bytes_of("PK\x03\x04"), BinaryFormat::Zip},
      {bytes_of(std::string("PK\x05\x06", 4)), BinaryFormat::Zip},
      {bytes_of("PK\x07\x08"), BinaryFormat::Zip},
      {bytes_of("PKxx"), BinaryFormat::Unknown},
      {bytes_of("#!/bin/sh"), BinaryFormat::Unknown},
      {{}, BinaryFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_format(c.bytes), c.format);
}

TEST(Installer, WritesIntoAPrivateFolderNamedForTheVersion) {
  std::vector<std::uint8_t> msi{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 'p', 'k', 'g'};
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string file_name;
    InstallerKind kind;
    std::string content;
  };
  // Raw bytes get a file name made from product and version, while an installer from an archive
  // keeps its own name. The third case passes over "sub/evil.exe", which lies in a subfolder, and
  // takes "Setup.EXE" despite its capitals. In the fourth, the content "package" has no package
  // signature, so the kind follows from the entry's extension.
  const Case cases[] = {
      {bytes_of("MZ setup"), "Vantrel-0.2.0-installer.exe", InstallerKind::SetupProgram,
       "MZ setup"},
      {msi, "Vantrel-0.2.0-installer.msi", InstallerKind::InstallerPackage,
       std::string(msi.begin(), msi.end())},
      {make_zip({{"readme.txt", "hello"}, {"sub/evil.exe", "MZ no"}, {"Setup.EXE", "MZ zipped"}}),
       "Setup.EXE", InstallerKind::SetupProgram, "MZ zipped"},
      {make_zip({{"vantrel.msi", "package"}, {"later.exe", "MZ"}}), "vantrel.msi",
       InstallerKind::InstallerPackage, "package"},
  };
  for (const auto& c : cases) {
    // Declared outside the inner block so that the path is still known after `written` is
    // destroyed, which is what removes the folder.
    std::filesystem::path folder;
    {
      auto written = write_installer(c.bytes, "Vantrel", "0.2.0");
      ASSERT_TRUE(written) << c.file_name << ": " << written.error();
      folder = written->folder.path();
      EXPECT_TRUE(folder.filename().string().starts_with("Vantrel-0.2.0-updater-"));
      EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
      struct stat info {};
      ASSERT_EQ(::stat(folder.c_str(), &info), 0);
      // The mask drops the file type bits that st_mode also carries.
      EXPECT_EQ(info.st_mode & 0777, 0700u) << "only the user may read the folder";
      EXPECT_EQ(written->file, folder / c.file_name);
      EXPECT_EQ(written->kind, c.kind);
      EXPECT_EQ(read_text(written->file), c.content);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
          << "only the installer is unpacked";
    }
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a folder not kept is removed";
  }
}

// The last archive does hold a setup.exe, but only inside a folder, which does not count. All
// three inputs fail with the same text.
TEST(Installer, RefusesUnknownBytesAndArchivesWithoutAnInstaller) {
  for (const auto& bytes : {bytes_of("ELF binary"), make_zip({{"readme.txt", "x"}}),
                            make_zip({{"dir/setup.exe", "MZ"}})}) {
    auto written = write_installer(bytes, "Vantrel", "0.2.0");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "invalid updater binary format");
  }
}

TEST(Installer, QuotesArgumentsForTheWindowsCommandLine) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  // Backslashes are doubled only where a quote follows. `C:\dir\` needs no quotes and stays as it
  // is; `C:\my dir\` is quoted, so its last backslash is doubled to keep it from escaping the
  // closing quote. In `a\"b` the one backslash becomes two and a third escapes the quote. An empty
  // argument becomes a pair of quotes, or it would vanish from the line.
  const Case cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"with space", "\"with space\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "C:\\dir\\"},
      {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
}

TEST(Installer, SetupProgramCommandLines) {
  struct Case {
    InstallMode mode;
    std::vector<std::string> own;
    std::string parameters;
  };
  // The program's own arguments come last, after /ARGS, which is there even when there are none.
  // BasicUi has neither a mode switch nor /R.
  const Case cases[] = {
      {InstallMode::Passive, {}, "/P /R /UPDATE /ARGS"},
      {InstallMode::Quiet, {}, "/S /R /UPDATE /ARGS"},
      {InstallMode::BasicUi, {}, "/UPDATE /ARGS"},
      {InstallMode::Passive, {"--flag", "two words"}, "/P /R /UPDATE /ARGS --flag \"two words\""},
  };
  for (const auto& c : cases) {
    auto command =
        setup_program_command("C:\\Temp\\Vantrel-0.2.0-installer.exe", c.mode, c.own, {});
    EXPECT_EQ(command.program, "C:\\Temp\\Vantrel-0.2.0-installer.exe");
    EXPECT_EQ(command.parameters(), c.parameters);
  }
}

TEST(Installer, InstallerPackageCommandLines) {
  struct Case {
    std::optional<std::string> system_root;
    InstallMode mode;
    std::vector<std::string> own;
    std::string program;
    std::string parameters;
  };
  // Without a system root the program is the bare "msiexec.exe". The own arguments are quoted
  // twice over: first each one as for any command line, then every quote in the joined text is
  // doubled, because the text sits inside the quotes of LAUNCHAPPARGS. So `a b` becomes `"a b"`
  // and then `""a b""`. With no arguments just the outer pair remains.
  const Case cases[] = {
      {"C:\\Windows",
       InstallMode::Passive,
       {},
       "C:\\Windows\\System32\\msiexec.exe",
       "/i \"C:\\Temp dir\\v.msi\" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\""},
      {std::nullopt,
       InstallMode::Quiet,
       {"--x"},
       "msiexec.exe",
       "/i \"C:\\Temp dir\\v.msi\" /quiet /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"--x\""},
      {"D:\\Win",
       InstallMode::BasicUi,
       {"a b", "say \"hi\""},
       "D:\\Win\\System32\\msiexec.exe",
       "/i \"C:\\Temp dir\\v.msi\" /qb+ /promptrestart AUTOLAUNCHAPP=True "
       "LAUNCHAPPARGS=\"\"\"a b\"\" \"\"say \\\"\"hi\\\"\"\"\"\""},
  };
  for (const auto& c : cases) {
    auto command =
        installer_package_command(c.system_root, "C:\\Temp dir\\v.msi", c.mode, c.own, {});
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.parameters(), c.parameters);
  }
}

TEST(Installer, InstallModesByName) {
  EXPECT_EQ(parse_install_mode("passive"), InstallMode::Passive);
  EXPECT_EQ(parse_install_mode("basicUi"), InstallMode::BasicUi);
  EXPECT_EQ(parse_install_mode("quiet"), InstallMode::Quiet);
  // Names are matched with their case, so a capital letter makes a mode unknown.
  EXPECT_EQ(parse_install_mode("Passive"), std::nullopt);
}

}  // namespace
}  // namespace vantrel::updater
