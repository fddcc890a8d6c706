/*
 * Exposes the updater to the host as named commands, turning JSON arguments into typed options and
 * results or errors back into an Outcome. The handlers share one UpdaterSlot: set_up builds the
 * updater and stores it there, and until then the updater commands answer that it is not set up.
 * Each handler checks its arguments before it calls the updater, passing the caller's window label
 * along with any resource ids. The resources plugin closes ids through the slot it is given.
 */
#include "updater/plugin.hpp"

namespace vantrel::updater {
namespace {

using host::dispatch::Invocation;
using host::dispatch::Json;
using host::dispatch::Outcome;

std::string bad_argument(const Invocation& call, const char* name, const char* expected) {
  return "invalid args `" + std::string(name) + "` for command `" + call.command + "`: expected " +
         expected;
}

// Only an unsigned JSON integer passes, so a negative number, a fraction or a number sent as text
// is refused along with a missing argument.
std::expected<std::uint64_t, std::string> id_argument(const Invocation& call, const char* name) {
  auto it = call.args.find(name);
  if (it == call.args.end() || !it->is_number_unsigned())
    return std::unexpected(bad_argument(call, name, "a resource id"));
  return it->get<std::uint64_t>();
}

// The result has two layers: an error means a value of the wrong type, while success with an empty
// optional means the argument was absent or null. Callers must test the outer layer before they
// read the inner one.
std::expected<std::optional<std::string>, std::string> optional_text(const Invocation& call,
                                                                     const char* name) {
  auto it = call.args.find(name);
  if (it == call.args.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) return std::unexpected(bad_argument(call, name, "a string"));
  return it->get<std::string>();
}

// `headers`: a list of [name, value] pairs, or an object of names to values.
std::expected<Headers, std::string> headers_argument(const Invocation& call) {
  // Both forms end up as the same list of pairs. The list form keeps the order sent and can repeat
  // a name, as in [["A","1"],["A","2"]], which an object cannot express. Any entry that does not
  // fit refuses the whole argument, so headers are not silently dropped.
  Headers headers;
  auto it = call.args.find("headers");
  if (it == call.args.end() || it->is_null()) return headers;
  if (it->is_object()) {
    for (const auto& [name, value] : it->items()) {
      if (!value.is_string()) return std::unexpected(bad_argument(call, "headers", "text values"));
      headers.emplace_back(name, value.get<std::string>());
    }
    return headers;
  }
  if (!it->is_array()) return std::unexpected(bad_argument(call, "headers", "a list of pairs"));
  for (const auto& pair : *it) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      return std::unexpected(bad_argument(call, "headers", "a list of pairs"));
    headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return headers;
}

// Absent or null gives an empty optional, which differs from 0: zero is accepted and passed on as
// a timeout of 0 ms. Negative and fractional numbers are errors.
std::expected<std::optional<std::chrono::milliseconds>, std::string> timeout_argument(
    const Invocation& call) {
  auto it = call.args.find("timeout");
  if (it == call.args.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_unsigned())
    return std::unexpected(bad_argument(call, "timeout", "milliseconds"));
  return std::chrono::milliseconds(it->get<std::uint64_t>());
}

std::expected<DownloadOptions, std::string> download_options(const Invocation& call) {
  DownloadOptions options;
  auto headers = headers_argument(call);
  if (!headers) return std::unexpected(headers.error());
  options.headers = std::move(*headers);
  auto timeout = timeout_argument(call);
  if (!timeout) return std::unexpected(timeout.error());
  options.timeout = *timeout;
  return options;
}

// The pointer is borrowed and the slot keeps ownership, so it is valid only while the slot exists
// and its updater is not replaced. The handlers capture the slot as a shared_ptr, which keeps it
// alive for them.
std::expected<Updater*, std::string> ready(const std::shared_ptr<UpdaterSlot>& slot) {
  if (!slot->updater) return std::unexpected(std::string("the updater is not set up"));
  return slot->updater.get();
}

EventSink channel_sink(const host::dispatch::Channel& channel) {
  // The channel is captured by value because the returned sink outlives the reference passed in.
  // Dumping and parsing again carries the event from nlohmann::json into the host's own Json type.
  return [channel](const nlohmann::json& event) { channel.send(Json::parse(event.dump())); };
}

// The arguments that "download" and "download_and_install" share, checked in one order.
struct DownloadRequest {
  Updater* updater;
  std::uint64_t rid;
  DownloadOptions options;
  EventSink events;
};

// The first failing check supplies the error: updater, then `rid`, then the `onEvent` channel,
// then headers and timeout. No download starts until all of them have passed.
std::expected<DownloadRequest, std::string> download_request(
    const std::shared_ptr<UpdaterSlot>& slot, const Invocation& call) {
  auto updater = ready(slot);
  if (!updater) return std::unexpected(updater.error());
  auto rid = id_argument(call, "rid");
  if (!rid) return std::unexpected(rid.error());
  auto channel = call.channel("onEvent");
  if (!channel) return std::unexpected(channel.error());
  auto options = download_options(call);
  if (!options) return std::unexpected(options.error());
  return DownloadRequest{*updater, *rid, std::move(*options), channel_sink(*channel)};
}

}  // namespace

PlatformInfo build_platform() {
#if defined(__x86_64__)
  const char* arch = "x86_64";
#elif defined(__aarch64__)
  const char* arch = "aarch64";
#elif defined(__i386__)
  const char* arch = "i686";
#else
  const char* arch = "unknown";
#endif
  // The installer kind is known only to a packaged Windows build.
  return {"linux", arch, ""};
}

// The closures take their own copies of the environment and of the shared slot, so both outlast
// this call. The choice of thread has to be made after the commands are assigned, because
// assigning an entry replaces it whole, run_on included.
host::dispatch::Plugin make_plugin(UpdaterEnvironment environment,
                                   std::shared_ptr<UpdaterSlot> slot) {
  host::dispatch::Plugin plugin{.name = "updater", .commands = {}, .set_up = {}, .on_exit = {}};
  // The slot is written only after every setting has been accepted and Updater::create has
  // succeeded, so a failed set_up leaves the slot as it was.
  plugin.set_up = [environment, slot](const Json& settings) -> std::expected<void, std::string> {
    UpdaterSettings updater_settings;
    updater_settings.current_version = environment.current_version;
    updater_settings.product_name = environment.product_name;
    updater_settings.platform = environment.platform;
    updater_settings.ca_file = environment.ca_file;
    updater_settings.idle_limit = environment.idle_limit;
    // A missing `endpoints` leaves the list as it is by default, while a single entry that is not
    // text refuses the settings altogether.
    if (settings.contains("endpoints")) {
      if (!settings["endpoints"].is_array())
        return std::unexpected(std::string("invalid updater settings: `endpoints`"));
      for (const auto& endpoint : settings["endpoints"]) {
        if (!endpoint.is_string())
          return std::unexpected(std::string("invalid updater settings: `endpoints`"));
        updater_settings.endpoints.push_back(endpoint.get<std::string>());
      }
    }
    if (settings.contains("pubkey") && settings["pubkey"].is_string())
      updater_settings.pubkey = settings["pubkey"].get<std::string>();
    // "passive" applies when the settings name no mode. A text that parse_install_mode does not
    // know is an error and does not fall back to this default.
    std::string mode = "passive";
    if (settings.contains("windows") && settings["windows"].contains("installMode"))
      mode = settings["windows"]["installMode"].get<std::string>();
    auto install_mode = parse_install_mode(mode);
    if (!install_mode) return std::unexpected("invalid updater install mode: " + mode);
    updater_settings.install_mode = *install_mode;
    auto updater = Updater::create(std::move(updater_settings), environment.hand_over);
    if (!updater) return std::unexpected(updater.error());
    slot->updater = std::move(*updater);
    // Done before set_up returns, so the updater has its id source before the host can go on to
    // run commands. A slot without next_id leaves the updater with its own numbering.
    if (slot->next_id) slot->updater->take_ids_from(slot->next_id);
    return {};
  };

  // Only cancels and leaves the updater in the slot, since a command on another thread may still
  // be using its borrowed pointer. The test covers an exit where set_up never succeeded.
  plugin.on_exit = [slot] {
    if (slot->updater) slot->updater->cancel();
  };

  // Arguments are read one by one into CheckOptions and the first bad one is reported, so the
  // updater's check runs only with a complete set of options.
  plugin.commands["check"] = {[slot](const Invocation& call) -> Outcome {
    auto updater = ready(slot);
    if (!updater) return std::unexpected(updater.error());
    CheckOptions options;
    auto headers = headers_argument(call);
    if (!headers) return std::unexpected(headers.error());
    options.headers = std::move(*headers);
    auto timeout = timeout_argument(call);
    if (!timeout) return std::unexpected(timeout.error());
    options.timeout = *timeout;
    auto proxy = optional_text(call, "proxy");
    if (!proxy) return std::unexpected(proxy.error());
    options.proxy = *proxy;
    auto target = optional_text(call, "target");
    if (!target) return std::unexpected(target.error());
    options.target = *target;
    // Absent or null keeps the default that CheckOptions carries; text such as "true" is refused,
    // not converted.
    if (auto it = call.args.find("allowDowngrades"); it != call.args.end() && !it->is_null()) {
      if (!it->is_boolean())
        return std::unexpected(bad_argument(call, "allowDowngrades", "a boolean"));
      options.allow_downgrades = it->get<bool>();
    }
    auto update = (*updater)->check(call.caller.window_label, options);
    if (!update) return std::unexpected(update.error());
    return Json::parse(update->dump());
  }};

  plugin.commands["download"] = {[slot](const Invocation& call) -> Outcome {
    auto request = download_request(slot, call);
    if (!request) return std::unexpected(request.error());
    auto bytes = request->updater->download(call.caller.window_label, request->rid,
                                            request->options, request->events);
    if (!bytes) return std::unexpected(bytes.error());
    return Json(*bytes);
  }};

  // Takes two ids, one for the update and one for the bytes, both looked up under the calling
  // window's label. This command is not in the list of network commands below, so it keeps the
  // host's default for run_on.
  plugin.commands["install"] = {[slot](const Invocation& call) -> Outcome {
    auto updater = ready(slot);
    if (!updater) return std::unexpected(updater.error());
    auto update_rid = id_argument(call, "updateRid");
    if (!update_rid) return std::unexpected(update_rid.error());
    auto bytes_rid = id_argument(call, "bytesRid");
    if (!bytes_rid) return std::unexpected(bytes_rid.error());
    auto installed = (*updater)->install(call.caller.window_label, *update_rid, *bytes_rid);
    if (!installed) return std::unexpected(installed.error());
    return Json(nullptr);
  }};

  // Takes the same arguments as "download" but needs no second command: on success there is no id
  // to hand back, so the answer is null.
  plugin.commands["download_and_install"] = {[slot](const Invocation& call) -> Outcome {
    auto request = download_request(slot, call);
    if (!request) return std::unexpected(request.error());
    auto done = request->updater->download_and_install(call.caller.window_label, request->rid,
                                                       request->options, request->events);
    if (!done) return std::unexpected(done.error());
    return Json(nullptr);
  }};

  // Commands that wait on the update host run on threads of their own: a host that
  // stalls must never hold the workers that serve the database.
  for (const char* network : {"check", "download", "download_and_install"})
    plugin.commands[network].run_on = host::dispatch::RunOn::own_thread;
  return plugin;
}

// Kept separate from the updater plugin but must be given the same slot, or it would look for ids
// in a different updater.
host::dispatch::Plugin make_resources_plugin(std::shared_ptr<UpdaterSlot> slot) {
  host::dispatch::Plugin plugin{.name = "resources", .commands = {}, .set_up = {}, .on_exit = {}};
  plugin.commands["close"] = {[slot](const Invocation& call) -> Outcome {
    auto rid = id_argument(call, "rid");
    if (!rid) return std::unexpected(rid.error());
    // The slot is tested first, so closing before set_up gives the same answer as an id the
    // updater refuses: for 7, "resource id 7 is invalid".
    if (!slot->updater || !slot->updater->close(call.caller.window_label, *rid))
      return std::unexpected("resource id " + std::to_string(*rid) + " is invalid");
    return Json(nullptr);
  }};
  return plugin;
}

}  // namespace vantrel::updater
