/*
 * Drives an update from the manifest to a started installer. check stores an offered release under
 * a numeric handle tied to the calling window; download turns that handle into verified bytes
 * under a second handle, which install passes to hand_over, while download_and_install goes
 * straight through without storing the bytes. mutex_ guards the two maps and the id allocation,
 * and is not held during transfers, signature checks or launches. cancelled_ is the stop flag that
 * the transfers, the signature check and hand_over share.
 */
#include "updater/updater.hpp"

#include <algorithm>
#include <bit>

#include "updater/minisign.hpp"

namespace vantrel::updater {

using nlohmann::json;

namespace {

// Appends a chunk. The room grows in powers of two up to the installer's limit (itself
// one), so the last growth, at half the limit, moves half of it once: at most the limit
// is ever held. (The HTTP client never hands over more than the limit.)
void append_installer_chunk(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> chunk) {
  if (bytes.capacity() - bytes.size() < chunk.size()) {
    // For example, a full buffer of 3,000,000 bytes that gets a chunk of 16,384 needs 3,016,384,
    // which is rounded up to 4,194,304. When the buffer was already reserved from the content
    // length, chunks within that length never get here.
    const std::size_t needed = bytes.size() + chunk.size();
    bytes.reserve(std::min(std::bit_ceil(needed), static_cast<std::size_t>(kInstallerMaxBytes)));
  }
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
}

}  // namespace

std::expected<std::unique_ptr<Updater>, std::string> Updater::create(UpdaterSettings settings,
                                                                     HandOver hand_over) {
  for (const auto& endpoint : settings.endpoints) {
    if (!endpoint.starts_with("https://")) return std::unexpected(std::string(kInsecureEndpoint));
  }
  // Parsed before settings is moved away, and only once, so check can compare against current_
  // without handling a bad running version. The text itself stays in settings_ for the user agent
  // and the currentVersion field.
  auto current = parse_version(settings.current_version);
  if (!current) return std::unexpected("invalid running version: " + current.error());
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Updater>(
      new Updater(std::move(settings), std::move(hand_over), std::move(*current)));
}

Updater::Updater(UpdaterSettings settings, HandOver hand_over, Version current)
    : settings_(std::move(settings)),
      hand_over_(std::move(hand_over)),
      current_(std::move(current)) {}

std::string Updater::user_agent() const {
  return "vantrel-updater/" + settings_.current_version;
}

// Asks the endpoints in order until one gives a valid manifest. A failed transfer or a manifest
// that parse_manifest rejects is remembered and the next endpoint is tried; another unsuccessful
// status just moves on. Two answers end the search early: 204 means no update, and a body that
// read_manifest_json rejects is returned as an error at once.
std::expected<json, std::string> Updater::check(const std::string& window,
                                                const CheckOptions& options) {
  std::optional<std::string> failure;
  std::optional<Manifest> manifest;
  for (const auto& endpoint : settings_.endpoints) {
    HttpRequest request;
    request.url = expand_endpoint(endpoint, settings_.current_version, settings_.platform);
    request.headers = options.headers;
    request.accept = "application/json";
    request.user_agent = user_agent();
    request.timeout = options.timeout;
    request.idle_limit = settings_.idle_limit;
    request.proxy = options.proxy;
    request.ca_file = settings_.ca_file;
    request.protocols = "https";
    request.cancelled = &cancelled_;
    request.body_limit = BodyLimit{kManifestMaxBytes, std::string(kManifestTooLarge)};
    std::string body;
    auto head =
        http_get(request, [&](const HttpResponseHead&, std::span<const std::uint8_t> chunk) {
          body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        });
    if (!head) {
      failure = head.error();
      continue;
    }
    if (head->status == 204) return json(nullptr);
    if (!head->success()) continue;
    // cancel() may be called after the transfer has completed, so the flag is read again before
    // the body is parsed.
    if (cancelled_) return std::unexpected(std::string(kUpdateStopped));
    auto parsed = read_manifest_json(body);
    if (!parsed) return std::unexpected(parsed.error());
    auto valid = parse_manifest(std::move(*parsed));
    if (!valid) {
      failure = valid.error();
      continue;
    }
    manifest = std::move(*valid);
    break;
  }
  // The last remembered failure wins over the general text: a transfer error at the first endpoint
  // followed by status 500 at the second reports the transfer error, while a lone 500 gives
  // kNoValidRelease.
  if (!manifest) {
    if (failure) return std::unexpected(*failure);
    return std::unexpected(std::string(kNoValidRelease));
  }

  auto order = compare(manifest->version, current_);
  // With 1.2.0 running, 1.3.0 is offered either way, 1.1.0 only when downgrades are allowed, and
  // 1.2.0 never. Build metadata counts in compare, so 1.2.0+1 is offered over 1.2.0.
  bool offered = options.allow_downgrades ? order != 0 : order > 0;
  if (!offered) return json(nullptr);

  // A target given by the caller replaces the platform's own keys; there is no fallback to them.
  auto keys = options.target ? std::vector<std::string>{*options.target}
                             : platform_keys(settings_.platform);
  auto source = select_installer(*manifest, keys);
  if (!source) return std::unexpected(source.error());

  std::string version = manifest->version.to_string();
  std::uint64_t rid;
  {
    // The id and its entry are made under one lock. An id source set through take_ids_from is
    // called while the lock is held, so it must not call back into a method that locks mutex_,
    // which is not recursive.
    std::lock_guard lock(mutex_);
    rid = allocate_id();
    updates_.emplace(rid, PendingUpdate{window, version, std::move(*source)});
  }
  json update = json::object();
  update["rid"] = rid;
  update["currentVersion"] = settings_.current_version;
  update["version"] = version;
  update["date"] = manifest->pub_date ? json(*manifest->pub_date) : json(nullptr);
  update["body"] = manifest->notes ? json(*manifest->notes) : json(nullptr);
  update["rawJson"] = std::move(manifest->raw);
  return update;
}

// Returns a copy, so the caller can go on without the lock and a close() in the meantime does not
// pull the entry from under it. A handle that belongs to another window gives the same error as an
// unknown one.
std::expected<Updater::PendingUpdate, std::string> Updater::find_update(const std::string& window,
                                                                        std::uint64_t rid) {
  std::lock_guard lock(mutex_);
  auto found = updates_.find(rid);
  if (found == updates_.end() || found->second.window != window)
    return std::unexpected("resource id " + std::to_string(rid) + " is invalid");
  return found->second;
}

std::expected<std::vector<std::uint8_t>, std::string> Updater::fetch_verified(
    const PendingUpdate& update, const DownloadOptions& options, const EventSink& events) {
  HttpRequest request;
  request.url = update.source.url;
  request.headers = options.headers;
  request.accept = "application/octet-stream";
  request.user_agent = user_agent();
  request.timeout = options.timeout;
  request.idle_limit = settings_.idle_limit;
  request.ca_file = settings_.ca_file;
  // The bytes are checked against the signature, so plain http is as safe as https here;
  // no other scheme (file:, ftp:, ...) is followed.
  request.protocols = "http,https";
  request.cancelled = &cancelled_;
  request.body_limit = BodyLimit{kInstallerMaxBytes, std::string(kInstallerTooLarge)};

  std::vector<std::uint8_t> bytes;
  bool started = false;
  auto head =
      http_get(request, [&](const HttpResponseHead& response, std::span<const std::uint8_t> chunk) {
        // The response head first becomes available here, together with the first chunk, so
        // Started is sent once and ahead of any Progress.
        if (!started) {
          started = true;
          events({{"event", "Started"},
                  {"data",
                   {{"contentLength",
                     response.content_length ? json(*response.content_length) : json(nullptr)}}}});
          // The client already refused a length past the limit.
          if (response.content_length) bytes.reserve(*response.content_length);
        }
        append_installer_chunk(bytes, chunk);
        events({{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
      });
  if (!head) return std::unexpected(head.error());
  if (!head->success())
    return std::unexpected("Download request failed with status: " + head->status_text());
  // Finished reports the end of the transfer only: the signature check follows and can still fail
  // the call.
  events({{"event", "Finished"}});

  // The signature covers exactly the bytes that are returned, so nothing may alter them between
  // this check and hand_over.
  if (auto ok = verify_minisign(settings_.pubkey, update.source.signature, bytes, &cancelled_); !ok)
    return std::unexpected(ok.error());
  return bytes;
}

std::expected<void, std::string> Updater::hand_over(const PendingUpdate& update,
                                                    std::span<const std::uint8_t> bytes) {
  // Nothing is written or started once the program is ending.
  if (cancelled_) return std::unexpected(std::string(kUpdateStopped));
  // The format and the launcher are checked before write_installer, so these refusals come before
  // anything is put on disk.
  if (detect_format(bytes) == BinaryFormat::Unknown)
    return std::unexpected(std::string(kInvalidBinaryFormat));
  if (!hand_over_.launcher) return std::unexpected(std::string(kInstallUnsupported));
  auto written = write_installer(bytes, settings_.product_name, update.version);
  if (!written) return std::unexpected(written.error());
  InstallerCommand command =
      written->kind == InstallerKind::SetupProgram
          ? setup_program_command(written->file, settings_.install_mode, hand_over_.own_arguments,
                                  settings_.installer_arguments)
          : installer_package_command(hand_over_.system_root, written->file.string(),
                                      settings_.install_mode, hand_over_.own_arguments,
                                      settings_.installer_arguments);
  // The folder is kept only after a successful start; a failed launch returns before keep() is
  // reached.
  if (auto started = hand_over_.launcher(command); !started)
    return std::unexpected(started.error());
  // The installer runs from this folder after the program has ended.
  written->folder.keep();
  // This must stay the last step, because exit_program is meant to end the program. The caller
  // sees the success below only if the function is unset or returns.
  if (hand_over_.exit_program) hand_over_.exit_program();
  return {};
}

std::expected<std::uint64_t, std::string> Updater::download(const std::string& window,
                                                            std::uint64_t rid,
                                                            const DownloadOptions& options,
                                                            const EventSink& events) {
  auto update = find_update(window, rid);
  if (!update) return std::unexpected(update.error());
  auto bytes = fetch_verified(*update, options, events);
  if (!bytes) return std::unexpected(bytes.error());
  // Locked only after the transfer, so other calls are not held up while it runs. The update's
  // entry stays in updates_, so the two handles are closed separately.
  std::lock_guard lock(mutex_);
  auto bytes_rid = allocate_id();
  downloads_.emplace(
      bytes_rid, DownloadedBytes{
                     window, std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes))});
  return bytes_rid;
}

std::expected<void, std::string> Updater::install(const std::string& window,
                                                  std::uint64_t update_rid,
                                                  std::uint64_t bytes_rid) {
  auto update = find_update(window, update_rid);
  if (!update) return std::unexpected(update.error());
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  {
    std::lock_guard lock(mutex_);
    auto found = downloads_.find(bytes_rid);
    if (found == downloads_.end() || found->second.window != window)
      return std::unexpected("resource id " + std::to_string(bytes_rid) + " is invalid");
    // Copying the pointer keeps the bytes alive through hand_over, which runs without the lock,
    // even if close() erases the entry meanwhile.
    bytes = found->second.bytes;
  }
  return hand_over(*update, *bytes);
}

std::expected<void, std::string> Updater::download_and_install(const std::string& window,
                                                               std::uint64_t rid,
                                                               const DownloadOptions& options,
                                                               const EventSink& events) {
  auto update = find_update(window, rid);
  if (!update) return std::unexpected(update.error());
  auto bytes = fetch_verified(*update, options, events);
  if (!bytes) return std::unexpected(bytes.error());
  // The bytes get no handle and are freed on return, so trying again after a failed hand-over
  // means a new download.
  return hand_over(*update, *bytes);
}

// One call serves both kinds of handle because their ids come from the same allocate_id; an id
// source that repeated itself would make the update hide the download. A handle of another window
// is left alone and gives false.
bool Updater::close(const std::string& window, std::uint64_t rid) {
  std::lock_guard lock(mutex_);
  if (auto found = updates_.find(rid); found != updates_.end() && found->second.window == window) {
    updates_.erase(found);
    return true;
  }
  if (auto found = downloads_.find(rid);
      found != downloads_.end() && found->second.window == window) {
    downloads_.erase(found);
    return true;
  }
  return false;
}

}  // namespace vantrel::updater
