#pragma once

// What to do with downloaded, verified installer bytes: recognise them, write them
// into a private temporary folder, and form the command line that starts them.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::updater {

inline constexpr std::string_view kInvalidBinaryFormat = "invalid updater binary format";

enum class InstallMode { BasicUi, Quiet, Passive };
// "basicUi", "quiet", "passive"; nothing for any other text.
std::optional<InstallMode> parse_install_mode(std::string_view text);

enum class BinaryFormat { Zip, SetupProgram, InstallerPackage, Unknown };
// By the first bytes: "PK" zip signatures, "MZ", or the compound-file signature.
BinaryFormat detect_format(std::span<const std::uint8_t> bytes);

enum class InstallerKind { SetupProgram, InstallerPackage };

// A folder made with owner-only access; removed with its content on destruction unless
// kept.
class TempFolder {
 public:
  // A new folder in the system's temporary folder whose name begins with `prefix`.
  static std::expected<TempFolder, std::string> create(std::string_view prefix);
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&& other) noexcept;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  // Leaves the folder on disk (the installer still needs it after the program ends).
  void keep() { path_.clear(); }

 private:
  explicit TempFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

struct WrittenInstaller {
  TempFolder folder;
  std::filesystem::path file;
  InstallerKind kind;
};

// Recognises the bytes and writes the installer into a new folder named
// "<product>-<version>-updater-…": a setup program as "<product>-<version>-installer.exe",
// a package as "…-installer.msi"; a zip archive's first top-level .exe or .msi entry under
// its own name. Fails with kInvalidBinaryFormat for anything else, or with the system's text.
std::expected<WrittenInstaller, std::string> write_installer(std::span<const std::uint8_t> bytes,
                                                             std::string_view product,
                                                             std::string_view version);

// One argument quoted as the Windows command-line parser reads it back.
std::string quote_windows_argument(std::string_view argument);

struct InstallerCommand {
  std::string program;
  std::vector<std::string> arguments;  // each already in command-line form
  // The arguments joined by single spaces.
  std::string parameters() const;
};

// Setup program: the mode's arguments, "/UPDATE", "/ARGS", the program's own arguments,
// then the configured installer arguments.
InstallerCommand setup_program_command(const std::filesystem::path& installer, InstallMode mode,
                                       const std::vector<std::string>& own_arguments,
                                       const std::vector<std::string>& installer_arguments);

// Installer package through msiexec from SYSTEMROOT\System32 (plain "msiexec.exe" when the
// variable is missing): "/i", the package, the mode's argument, "/promptrestart", the
// configured installer arguments, "AUTOLAUNCHAPP=True" and LAUNCHAPPARGS.
InstallerCommand installer_package_command(const std::optional<std::string>& system_root,
                                           const std::string& package, InstallMode mode,
                                           const std::vector<std::string>& own_arguments,
                                           const std::vector<std::string>& installer_arguments);

}  // namespace vantrel::updater
