#pragma once

// The updater service: checks the manifest, downloads and verifies an installer, and
// hands over to it. Knows nothing of the window or the command bridge: callers pass
// the calling window's label and a sink for the download events.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "updater/http_client.hpp"
#include "updater/installer.hpp"
#include "updater/manifest.hpp"
#include "updater/version.hpp"

namespace vantrel::updater {

inline constexpr std::string_view kInsecureEndpoint =
    "The configured updater endpoint must use a secure protocol like `https`.";
inline constexpr std::string_view kNoValidRelease =
    "Could not fetch a valid release JSON from the remote";
inline constexpr std::string_view kInstallUnsupported =
    "installing updates is not supported on this platform";

// The largest installer the updater holds (a power of two); a larger one fails the download.
inline constexpr std::uint64_t kInstallerMaxBytes = std::uint64_t{512} << 20;
inline constexpr std::string_view kInstallerTooLarge = "the installer is larger than 512 MiB";
inline constexpr std::string_view kUpdateStopped =
    "the update was stopped because the program is ending";

// A transfer that receives nothing for this long fails with the HTTP client's text,
// unless the caller set a time-out of its own.
inline constexpr std::chrono::milliseconds kTransferIdleLimit = std::chrono::seconds{60};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of the minisign public-key file
  InstallMode install_mode = InstallMode::Passive;
  std::vector<std::string> installer_arguments;
  std::string current_version;
  std::string product_name;
  PlatformInfo platform;
  // Certificates to trust instead of the system's store; only tests set it.
  std::optional<std::filesystem::path> ca_file;
  std::chrono::milliseconds idle_limit = kTransferIdleLimit;
};

// Starts an installer; an error when it could not be started.
using InstallerLauncher = std::function<std::expected<void, std::string>(const InstallerCommand&)>;

struct HandOver {
  // The program's own command-line arguments (without its path), passed on to the installer.
  std::vector<std::string> own_arguments;
  // SYSTEMROOT, for the Windows Installer's path.
  std::optional<std::string> system_root;
  // Empty where this platform cannot install updates.
  InstallerLauncher launcher;
  // Runs the clean-up before exit and ends the program with exit code 0.
  std::function<void()> exit_program;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct CheckOptions {
  Headers headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<std::string> proxy;
  std::optional<std::string> target;
  bool allow_downgrades = false;
};

struct DownloadOptions {
  Headers headers;
  std::optional<std::chrono::milliseconds> timeout;
};

// Receives {"event":"Started","data":{"contentLength":n|null}}, {"event":"Progress",
// "data":{"chunkLength":n}} and {"event":"Finished"}.
using EventSink = std::function<void(const nlohmann::json&)>;

class Updater {
 public:
  // Fails when an endpoint is not an https address.
  static std::expected<std::unique_ptr<Updater>, std::string> create(UpdaterSettings settings,
                                                                     HandOver hand_over);

  // The Update object, or null when there is no newer version.
  std::expected<nlohmann::json, std::string> check(const std::string& window,
                                                   const CheckOptions& options);
  // The handle of the verified installer bytes.
  std::expected<std::uint64_t, std::string> download(const std::string& window, std::uint64_t rid,
                                                     const DownloadOptions& options,
                                                     const EventSink& events);
  std::expected<void, std::string> install(const std::string& window, std::uint64_t update_rid,
                                           std::uint64_t bytes_rid);
  std::expected<void, std::string> download_and_install(const std::string& window,
                                                        std::uint64_t rid,
                                                        const DownloadOptions& options,
                                                        const EventSink& events);
  // Releases a pending update or downloaded bytes; false when the handle is unknown.
  bool close(const std::string& window, std::uint64_t rid);
  // Stops transfers in flight, then the reading of a manifest, the signature check and
  // the hand-over, and refuses new ones: the program is ending, and it should not wait for
  // a download to finish.
  void cancel() { cancelled_ = true; }
  // Takes the ids of pending updates and downloads from `next` (the host's shared id
  // source), so they never meet ids of other host-held objects.
  void take_ids_from(std::function<std::uint64_t()> next) { next_id_ = std::move(next); }

 private:
  struct PendingUpdate {
    std::string window;
    std::string version;
    InstallerSource source;
  };
  struct DownloadedBytes {
    std::string window;
    // Shared, so that an install hands them over without a second copy of up to the
    // installer's limit while they are still held here.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  };

  Updater(UpdaterSettings settings, HandOver hand_over, Version current);
  std::string user_agent() const;
  std::expected<PendingUpdate, std::string> find_update(const std::string& window,
                                                        std::uint64_t rid);
  std::expected<std::vector<std::uint8_t>, std::string> fetch_verified(
      const PendingUpdate& update, const DownloadOptions& options, const EventSink& events);
  std::expected<void, std::string> hand_over(const PendingUpdate& update,
                                             std::span<const std::uint8_t> bytes);

  UpdaterSettings settings_;
  HandOver hand_over_;
  Version current_;
  std::atomic<bool> cancelled_ = false;
  std::mutex mutex_;
  std::uint64_t next_rid_ = 1;
  std::function<std::uint64_t()> next_id_;
  std::uint64_t allocate_id() { return next_id_ ? next_id_() : next_rid_++; }
  std::map<std::uint64_t, PendingUpdate> updates_;
  std::map<std::uint64_t, DownloadedBytes> downloads_;
};

}  // namespace vantrel::updater
