// An update host that sends more than the updater holds: a manifest nested 300,000
// levels deep, manifests and installers that never end or that announce more than the
// bounds. Each check or download fails with its text, nothing is written or started, the
// updater answers the next check, and the host is stopped at the bound.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "https_server.hpp"
#include "signing.hpp"
#include "updater/updater.hpp"
#include "updater_settings.hpp"

namespace vantrel::updater {
namespace {

using nlohmann::json;
using testing::CannedResponse;
using testing::HttpsServer;
using testing::MinisignKey;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// What the network between the host and the client can hold once the client stops
// reading (socket buffers on both sides); the host can have sent no more than the bound
// and this.
constexpr std::uint64_t kInFlight = 32 * kMiB;

// The peak resident memory of this process since the last reset.
class PeakMemory {
 public:
  PeakMemory() {
    // "5" sets the peak back to what the process holds now.
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = read("VmHWM:");
  }
  // How far the peak rose above what the process held at the reset.
  std::uint64_t growth() const {
    const auto peak = read("VmHWM:");
    return peak > start_ ? peak - start_ : 0;
  }

 private:
  static std::uint64_t read(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.starts_with(field)) return std::stoull(line.substr(field.size())) * 1024;
    ADD_FAILURE() << "no " << field << " in /proc/self/status";
    return 0;
  }
  std::uint64_t start_ = 0;
};

// A manifest that holds `levels - 1` arrays inside one another under `x`.
std::string deep_manifest(std::size_t levels) {
  return R"({"version":"0.0.1","url":"u","signature":"s","x":)" + std::string(levels - 1, '[') +
         std::string(levels - 1, ']') + "}";
}

// The start of a manifest whose notes never end.
const std::string kEndlessManifestHead =
    R"({"version":"9.0.0","url":"u","signature":"s","notes":")";
const std::string kFiller(64 * 1024, 'n');

class HostileHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { key_ = std::make_unique<MinisignKey>(); }
  static void TearDownTestSuite() { key_.reset(); }

  std::string product() const {
    return std::string("VantrelHostile") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  std::unique_ptr<Updater> make() {
    UpdaterSettings settings = testing::settings_for(server_, *key_, product());
    settings.ca_file = server_.ca_file();
    settings.idle_limit = std::chrono::seconds{20};
    HandOver hand_over;
    hand_over.launcher = [this](const InstallerCommand&) -> std::expected<void, std::string> {
      ++launched_;
      return {};
    };
    hand_over.exit_program = [this] { ++exits_; };
    auto updater = Updater::create(std::move(settings), std::move(hand_over));
    EXPECT_TRUE(updater) << updater.error();
    return std::move(*updater);
  }

  // A manifest that offers the installer at /installer.
  void offer_installer() {
    const auto installer = testing::bytes_of("MZ a small setup program");
    json manifest = {{"version", "9.0.0"},
                     {"url", server_.url("/installer")},
                     {"signature", key_->sign(installer)}};
    server_.route("/latest.json", {200, "OK", "application/json", manifest.dump(), 0});
  }

  // The updater still answers: a plain manifest offers its version.
  void expect_next_check_answers(Updater& updater) {
    server_.route("/latest.json", {200, "OK", "application/json",
                                   R"({"version":"9.0.1","url":"u","signature":"s"})", 0});
    auto next = updater.check("main", {});
    ASSERT_TRUE(next) << next.error();
    EXPECT_EQ((*next)["version"], "9.0.1");
  }

  bool temp_folder_left() const {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
      if (entry.path().filename().string().starts_with(product())) return true;
    return false;
  }

  HttpsServer server_;
  int launched_ = 0;
  int exits_ = 0;
  static inline std::unique_ptr<MinisignKey> key_;
};

TEST_F(HostileHost, ManifestsPastTheBoundsFailTheCheck) {
  struct Case {
    const char* what;
    CannedResponse response;
    std::string_view error;
  };
  const Case cases[] = {
      {"300,000 levels deep",
       {200, "OK", "application/json", deep_manifest(300000), 0},
       kManifestTooDeep},
      {"never ends",
       {.body = kEndlessManifestHead, .chunk_size = 0, .endless = kFiller},
       kManifestTooLarge},
      {"announces 2 GiB",
       {.body = kEndlessManifestHead, .endless = kFiller, .content_length = 2048 * kMiB},
       kManifestTooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto updater = make();
    server_.route("/latest.json", c.response);
    PeakMemory memory;
    auto update = updater->check("main", {});
    ASSERT_FALSE(update) << update->dump().substr(0, 200);
    EXPECT_EQ(update.error(), c.error);
    EXPECT_LT(memory.growth(), 64 * kMiB);
    EXPECT_LE(server_.body_bytes_sent(), kManifestMaxBytes + kInFlight);
    expect_next_check_answers(*updater);
  }
}

TEST_F(HostileHost, InstallersPastTheBoundFailTheDownloadAndNothingIsWritten) {
  struct Case {
    const char* what;
    CannedResponse response;
  };
  const Case cases[] = {
      {"never ends",
       {.content_type = "application/octet-stream", .body = "MZ", .endless = kFiller}},
      {"announces 600 MiB",
       {.content_type = "application/octet-stream",
        .body = "MZ",
        .endless = kFiller,
        .content_length = 600 * kMiB}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto updater = make();
    offer_installer();
    server_.route("/installer", c.response);
    auto update = updater->check("main", {});
    ASSERT_TRUE(update && update->is_object()) << (update ? update->dump() : update.error());
    auto done = updater->download_and_install("main", (*update)["rid"].get<std::uint64_t>(), {},
                                              [](const json&) {});
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), kInstallerTooLarge);
    // The host was stopped at the bound. (What the program holds meanwhile is measured by
    // the window tests: here the sanitizers' own bookkeeping of freed blocks would count.)
    EXPECT_LE(server_.body_bytes_sent(), kInstallerMaxBytes + kInFlight);
    EXPECT_EQ(launched_, 0);
    EXPECT_EQ(exits_, 0);
    EXPECT_FALSE(temp_folder_left());
    expect_next_check_answers(*updater);
  }
}

}  // namespace
}  // namespace vantrel::updater
