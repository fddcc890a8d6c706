/*
 * Turns downloaded update bytes into an installer file on disk and builds the Windows command line
 * that starts it. write_installer recognises the format by its first bytes, unpacks a zip in
 * memory if needed, and writes the result into a fresh TempFolder. That folder travels with the
 * returned value and is deleted when its owner is destroyed, so the value must be kept as long as
 * the file is needed. The two command builders are separate, one per installer kind, and quote
 * their arguments for Windows while they assemble the list.
 */
#include "updater/installer.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace vantrel::updater {
namespace {

// Reads errno, so it must run before any other call that could change it; write_file builds its
// text before closing the file for this reason.
std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

bool starts_with(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  // The size is compared first, since std::equal would read past the end of input shorter than the
  // prefix.
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            std::span<const std::uint8_t> bytes) {
  // O_EXCL makes the call fail if anything already exists at the path, so no existing file is
  // overwritten or followed through a link.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
  if (fd < 0) return std::unexpected(system_error("cannot create the installer file"));
  std::size_t written = 0;
  while (written < bytes.size()) {
    // One write may take only part of the bytes, so the loop goes on from `written`. An
    // interrupted call wrote nothing and is simply repeated.
    auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      auto error = system_error("cannot write the installer file");
      ::close(fd);
      return std::unexpected(error);
    }
    written += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only on close, so its result counts as well.
  if (::close(fd) != 0) return std::unexpected(system_error("cannot write the installer file"));
  return {};
}

struct ZipCloser {
  // Discarding closes the archive without trying to write anything back.
  void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};

// The first top-level entry whose extension is exe or msi, read into memory.
std::expected<std::pair<std::string, std::vector<std::uint8_t>>, std::string> find_in_zip(
    std::span<const std::uint8_t> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer. It is not copied either, so `bytes` must outlive
  // the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    // The text belongs to `error`, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(text);
  }
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
  if (!archive) {
    // A successful open takes over the source; after a failed one it still belongs to this
    // function.
    zip_source_free(source);
    std::string text = "cannot read the zip archive: " + std::string(zip_error_strerror(&error));
    zip_error_fini(&error);
    return std::unexpected(text);
  }
  zip_error_fini(&error);
  auto count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    const char* raw_name = zip_get_name(archive.get(), index, 0);
    if (raw_name == nullptr) continue;
    std::string_view name(raw_name);
    // Only plain names at the top level; anything with a folder part is skipped, so no
    // entry can point outside the temporary folder.
    if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos || name.front() == '.')
      continue;
    // The last dot decides: "app.1.2.exe" has the extension "exe".
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) continue;
    auto extension = lower(name.substr(dot + 1));
    if (extension != "exe" && extension != "msi") continue;
    zip_stat_t stat;
    // The size has to be known because the buffer is allocated from it. A matching entry that
    // cannot be read ends the search with an error; later entries are not tried.
    if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
      return std::unexpected(std::string("cannot read the zip archive entry ") + std::string(name));
    // Declared after `archive` and so closed before it, also on the early returns.
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), index, 0));
    if (!file) return std::unexpected(std::string(zip_strerror(archive.get())));
    std::vector<std::uint8_t> content(static_cast<std::size_t>(stat.size));
    std::size_t filled = 0;
    while (filled < content.size()) {
      auto n = zip_fread(file.get(), content.data() + filled, content.size() - filled);
      // Zero means the entry ended before its stated size, which is a failure just like a negative
      // result.
      if (n <= 0) return std::unexpected(std::string(zip_file_strerror(file.get())));
      filled += static_cast<std::size_t>(n);
    }
    return std::pair{std::string(name), std::move(content)};
  }
  return std::unexpected(std::string(kInvalidBinaryFormat));
}

}  // namespace

// The match is exact and case-sensitive; other text gives no mode, leaving the choice of a default
// to the caller.
std::optional<InstallMode> parse_install_mode(std::string_view text) {
  if (text == "basicUi") return InstallMode::BasicUi;
  if (text == "quiet") return InstallMode::Quiet;
  if (text == "passive") return InstallMode::Passive;
  return std::nullopt;
}

// The first bytes alone decide, not a file name or the rest of the content. Input shorter than a
// signature does not match it, so empty input is Unknown.
BinaryFormat detect_format(std::span<const std::uint8_t> bytes) {
  if (starts_with(bytes, {'P', 'K', 3, 4}) || starts_with(bytes, {'P', 'K', 5, 6}) ||
      starts_with(bytes, {'P', 'K', 7, 8}))
    return BinaryFormat::Zip;
  if (starts_with(bytes, {'M', 'Z'})) return BinaryFormat::SetupProgram;
  if (starts_with(bytes, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}))
    return BinaryFormat::InstallerPackage;
  return BinaryFormat::Unknown;
}

std::expected<TempFolder, std::string> TempFolder::create(std::string_view prefix) {
  // mkdtemp needs the six X at the end and replaces them in place, so the string must be writable
  // and afterwards holds the real folder name.
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp makes the folder with mode 0700: only this user can see what goes in.
  if (::mkdtemp(pattern.data()) == nullptr)
    return std::unexpected(system_error("cannot create a temporary folder"));
  return TempFolder(std::filesystem::path(pattern));
}

TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)) {
  // An empty path means "owns no folder". A moved-from path is not guaranteed to be empty, and
  // without the clear both objects could delete the same folder.
  other.path_.clear();
}

TempFolder& TempFolder::operator=(TempFolder&& other) noexcept {
  // Without this test, assigning an object to itself would delete the folder it owns.
  if (this != &other) {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TempFolder::~TempFolder() {
  // The error_code form does not throw on file system errors, so a folder that cannot be removed
  // is left behind and the destructor still completes.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::expected<WrittenInstaller, std::string> write_installer(std::span<const std::uint8_t> bytes,
                                                             std::string_view product,
                                                             std::string_view version) {
  auto format = detect_format(bytes);
  if (format == BinaryFormat::Unknown) return std::unexpected(std::string(kInvalidBinaryFormat));
  std::string base = std::string(product) + "-" + std::string(version);

  std::string file_name;
  std::vector<std::uint8_t> unpacked;
  std::span<const std::uint8_t> content = bytes;
  InstallerKind kind = InstallerKind::SetupProgram;
  if (format == BinaryFormat::Zip) {
    auto entry = find_in_zip(bytes);
    if (!entry) return std::unexpected(entry.error());
    file_name = std::move(entry->first);
    unpacked = std::move(entry->second);
    // `content` now views `unpacked`, which is declared at function level so that it is still
    // alive when the file is written.
    content = unpacked;
    // Inside a zip the kind follows the entry's extension; its first bytes are not examined again.
    if (lower(file_name).ends_with(".msi")) kind = InstallerKind::InstallerPackage;
  } else if (format == BinaryFormat::SetupProgram) {
    file_name = base + "-installer.exe";
  } else {
    file_name = base + "-installer.msi";
    kind = InstallerKind::InstallerPackage;
  }

  // Created only once the content is ready, so a bad archive leaves no folder behind. If the write
  // below fails, the folder's destructor removes the partial file.
  auto folder = TempFolder::create(base + "-updater-");
  if (!folder) return std::unexpected(folder.error());
  auto path = folder->path() / file_name;
  if (auto ok = write_file(path, content); !ok) return std::unexpected(ok.error());
  return WrittenInstaller{std::move(*folder), std::move(path), kind};
}

// Follows the usual Windows rule that backslashes are literal unless they stand before a quote.
// They are therefore counted and written only when the next character is known. An empty argument
// becomes a pair of quotes, as it would otherwise vanish from the command line.
std::string quote_windows_argument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Each pending backslash is doubled and one more escapes the quote: a\"b has one pending, so
      // three are written before the quote.
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

// Joins without quoting, so whatever is in `arguments` must already be in its final form, as the
// two builders below leave it.
std::string InstallerCommand::parameters() const {
  std::string joined;
  for (const auto& argument : arguments) {
    if (!joined.empty()) joined.push_back(' ');
    joined += argument;
  }
  return joined;
}

InstallerCommand setup_program_command(const std::filesystem::path& installer, InstallMode mode,
                                       const std::vector<std::string>& own_arguments,
                                       const std::vector<std::string>& installer_arguments) {
  InstallerCommand command{installer.string(), {}};
  switch (mode) {
    case InstallMode::BasicUi: break;
    case InstallMode::Quiet: command.arguments = {"/S", "/R"}; break;
    case InstallMode::Passive: command.arguments = {"/P", "/R"}; break;
  }
  // The order is fixed: mode switches, /UPDATE, /ARGS, then both argument lists. Quiet with the
  // own argument "a b" gives /S /R /UPDATE /ARGS "a b".
  command.arguments.push_back("/UPDATE");
  command.arguments.push_back("/ARGS");
  for (const auto& argument : own_arguments)
    command.arguments.push_back(quote_windows_argument(argument));
  for (const auto& argument : installer_arguments)
    command.arguments.push_back(quote_windows_argument(argument));
  return command;
}

InstallerCommand installer_package_command(const std::optional<std::string>& system_root,
                                           const std::string& package, InstallMode mode,
                                           const std::vector<std::string>& own_arguments,
                                           const std::vector<std::string>& installer_arguments) {
  InstallerCommand command;
  // With a known system root the full path is used; otherwise the bare name is left to the program
  // search of whoever starts it.
  command.program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
  command.arguments = {"/i", quote_windows_argument(package)};
  switch (mode) {
    case InstallMode::BasicUi: command.arguments.push_back("/qb+"); break;
    case InstallMode::Quiet: command.arguments.push_back("/quiet"); break;
    case InstallMode::Passive: command.arguments.push_back("/passive"); break;
  }
  command.arguments.push_back("/promptrestart");
  for (const auto& argument : installer_arguments)
    command.arguments.push_back(quote_windows_argument(argument));
  command.arguments.push_back("AUTOLAUNCHAPP=True");
  // Each argument is quoted for the program's own command line, then every quote is
  // doubled because the whole list sits inside one quoted installer property.
  std::string launch;
  // For the single argument a b, quoting gives "a b", doubling gives ""a b"", and the finished
  // property is LAUNCHAPPARGS="""a b""".
  for (const auto& argument : own_arguments) {
    if (!launch.empty()) launch.push_back(' ');
    for (char c : quote_windows_argument(argument)) {
      launch.push_back(c);
      if (c == '"') launch.push_back('"');
    }
  }
  // Added as it stands: quote_windows_argument would put backslashes before the quotes, while the
  // property needs them doubled. With no own arguments the property is an empty pair of quotes.
  command.arguments.push_back("LAUNCHAPPARGS=\"" + launch + "\"");
  return command;
}

}  // namespace vantrel::updater
