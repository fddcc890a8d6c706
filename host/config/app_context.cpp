/*
 * Assembles the start-up context from values compiled into the program and checks the two texts
 * that have a syntax: the development address and the version. generate_context fills the
 * configuration first, then the package data, the permission data and the icon, and returns an
 * error text at the first check that fails. The threaded variant runs the same function on a
 * larger stack and passes its result back through a struct on the caller's stack.
 */
#include "config/app_context.hpp"

#include <pthread.h>

#include <charconv>
#include <cstring>
#include <optional>

#include "config/generated/build_settings.hpp"
#include "config/generated/window_icon.hpp"

namespace vantrel::host::config {
namespace {

constexpr std::size_t context_thread_stack = 8 * 1024 * 1024;

// Accepts "0" and "10" but refuses "", "01", "3x" and values beyond 64 bits; from_chars takes no
// sign for an unsigned type, so "-1" fails too.
std::optional<std::uint64_t> parse_number(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return n;
}

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  // The bound includes text.size() so that a trailing dot is caught: for "rc." the second round
  // starts at 3, finds an empty part and refuses the text.
  while (start <= text.size()) {
    auto dot = text.find('.', start);
    auto part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return false;
    for (char c : part) {
      if (!(std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-')) return false;
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return true;
}

// A URL with a scheme and a host: "scheme://host[...]".
bool looks_like_url(std::string_view text) {
  auto scheme_end = text.find("://");
  return scheme_end != std::string_view::npos && scheme_end > 0 && text.size() > scheme_end + 3;
}

}  // namespace

std::expected<SemVer, std::string> SemVer::parse(std::string_view text) {
  const auto invalid = std::unexpected("invalid version: " + std::string{text});
  SemVer version;
  auto core = text;
  // The build part must come off before the search for a dash, because it may contain dashes
  // itself: "1.0.0+a-b" has no pre-release.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    version.build_metadata = core.substr(plus + 1);
    if (!valid_identifiers(version.build_metadata)) return invalid;
    core = core.substr(0, plus);
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    version.pre_release = core.substr(dash + 1);
    if (!valid_identifiers(version.pre_release)) return invalid;
    core = core.substr(0, dash);
  }
  std::uint64_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    auto dot = core.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return invalid;
    auto number = parse_number(core.substr(0, dot));
    if (!number) return invalid;
    *parts[i] = *number;
    core = i < 2 ? core.substr(dot + 1) : std::string_view{};
  }
  return version;
}

std::string_view update_endpoint() {
  return build::update_endpoint;
}
std::string_view update_pubkey() {
  return build::update_pubkey;
}

std::expected<AppContext, std::string> generate_context(const assets::AssetTable& assets) {
  AppContext context;
  auto& config = context.config;
  // Identity and the window.
  config.product_name = "Vantrel";
  config.version = "0.1.3";
  config.identifier = "com.user.vantrel";
  config.windows = {WindowConfig{}};

  // Build and bundle settings.
  config.build.frontend_dist = "../dist";
  config.build.dev_url = build::dev_url;
  if (!looks_like_url(config.build.dev_url)) {
    return std::unexpected("invalid development address: " + config.build.dev_url);
  }
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  config.bundle.external_programs = {"binaries/vantrel-mcp"};

  // Plug-in settings: "sql", then "updater".
  config.plugins = dispatch::Json::object();
  // Each key must equal the plug-in's name, since the dispatcher looks settings up by it and hands
  // over null when nothing matches.
  config.plugins["sql"] = {{"preload", dispatch::Json::array({"sqlite:vantrel.db"})}};
  config.plugins["updater"] = {{"endpoints", dispatch::Json::array({build::update_endpoint})},
                               {"pubkey", build::update_pubkey},
                               {"windows", {{"installMode", "passive"}}}};

  // Only the address is kept, so the table must outlive the context.
  context.assets = &assets;

  auto version = SemVer::parse(config.version);
  if (!version) return std::unexpected(version.error());
  context.package = PackageInfo{.name = "Vantrel",
                                .version = *version,
                                .authors = "you",
                                .description = "Vantrel",
                                .package_name = "vantrel"};

  // The permission manifests, the list of the window "main" and the command authority.
  context.manifests = acl::catalogue();
  context.authority = std::make_shared<acl::Authority>(acl::resolve_main_window());

  context.default_window_icon =
      Icon{.width = 32, .height = 32, .rgba = std::span{build::window_icon_rgba}};
  return context;
}

std::expected<AppContext, std::string> generate_context_on_thread(
    const assets::AssetTable& assets) {
  struct Work {
    const assets::AssetTable* assets;
    // Starts as an error, so an unwritten result cannot pass for a finished context.
    std::expected<AppContext, std::string> result = std::unexpected(std::string{});
  } work{&assets};

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_thread_stack);
  pthread_t thread{};
  const int rc = pthread_create(
      &thread, &attributes,
      [](void* raw) -> void* {
        auto* w = static_cast<Work*>(raw);
        // Linux allows 15 characters plus the terminator, which this name fills exactly; a longer
        // one would be refused.
        pthread_setname_np(pthread_self(), "vantrel-context");
        // An exception leaving the thread's start function would end the process, so it becomes an
        // error text here.
        try {
          w->result = generate_context(*w->assets);
        } catch (const std::exception& e) {
          w->result = std::unexpected(std::string{e.what()});
        }
        return nullptr;
      },
      &work);
  pthread_attr_destroy(&attributes);
  // pthread_create returns its error code directly instead of setting errno; on failure there is
  // no thread to join.
  if (rc != 0) {
    return std::unexpected("unable to create thread with 8MiB stack: " +
                           std::string{std::strerror(rc)});
  }
  // The thread writes into the local work object, so the join must precede both reading the result
  // and returning.
  pthread_join(thread, nullptr);
  return std::move(work.result);
}

}  // namespace vantrel::host::config
