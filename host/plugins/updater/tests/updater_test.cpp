/*
 * Runs the Updater against a local HTTPS server, with a launcher that records commands instead of
 * starting them and an exit that is only counted. The usual path is serve_manifest, which sets the
 * two routes, then check, which returns a handle, and then download and install with that handle.
 * Events, recorded commands, the exit count and leftover temporary folders together show how far a
 * run got. The cases cover version comparison, server answers, transport trust, signatures,
 * hand-over to the installer, handle ownership and cancelling.
 */
#include "updater/updater.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "https_server.hpp"
#include "signing.hpp"
#include "updater_settings.hpp"
#include "zip_builder.hpp"

namespace vantrel::updater {
namespace {

using nlohmann::json;
using testing::bytes_of;
using testing::CannedResponse;
using testing::HttpsServer;
using testing::MinisignKey;

// Folders in the temporary folder whose names begin with `prefix`.
std::vector<std::filesystem::path> temp_folders(const std::string& prefix) {
  // Only direct entries of the temporary folder are looked at. Tests pass a prefix made from their
  // own product name, so folders of other tests do not count.
  std::vector<std::filesystem::path> found;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  return found;
}

// The callbacks built in make write into this fixture through `this`, so an updater must not
// outlive it; the tests keep theirs as local variables. The server and the records belong to one
// test, the keys to the whole suite.
class UpdaterTest : public ::testing::Test {
 protected:
  // Key pairs are made once per suite: making one runs the minisign tool.
  static void SetUpTestSuite() {
    key_ = std::make_unique<MinisignKey>();
    other_key_ = std::make_unique<MinisignKey>();
  }
  static void TearDownTestSuite() {
    key_.reset();
    other_key_.reset();
  }

  // A product name of this test's own, so its temporary folders are told apart.
  std::string product() const {
    // The name comes from the running test, for example `VantrelTestCheckReturnsTheUpdate`, so
    // this may be called only while a test runs.
    return std::string("VantrelTest") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  std::unique_ptr<Updater> make(bool with_launcher = true) {
    // These settings do not trust the test server yet; the `ca_file` set below is what lets the
    // transfers succeed.
    UpdaterSettings settings = testing::settings_for(server_, *key_, product());
    settings.install_mode = InstallMode::Passive;
    settings.ca_file = server_.ca_file();
    HandOver hand_over;
    // The second argument contains a space, so the tests can see how it is quoted in the
    // installer's command line.
    hand_over.own_arguments = {"--keep", "two words"};
    hand_over.system_root = "C:\\Windows";
    // Without a launcher the hand-over keeps an empty callback, which the updater must report as a
    // platform that cannot install.
    if (with_launcher) {
      hand_over.launcher =
          [this](const InstallerCommand& command) -> std::expected<void, std::string> {
        // Recorded before the error is considered, so a failed start counts as an attempt too.
        launched_.push_back(command);
        if (launch_error_) return std::unexpected(*launch_error_);
        // Reads the installer during the call, while its file is certain to be there. For msiexec
        // the package is the second argument, after `/i`; otherwise the program is the installer
        // itself.
        installer_content_ = testing::read_text(
            command.program == "C:\\Windows\\System32\\msiexec.exe" ? command.arguments[1]
                                                                    : command.program);
        return {};
      };
    }
    // Counts instead of ending the process, so a test can tell whether the updater asked the
    // program to exit.
    hand_over.exit_program = [this] { ++exits_; };
    auto updater = Updater::create(std::move(settings), std::move(hand_over));
    EXPECT_TRUE(updater) << updater.error();
    return std::move(*updater);
  }

  void serve_manifest(const std::string& version, const std::vector<std::uint8_t>& installer,
                      const std::string& signature, std::size_t chunk_size = 0) {
    // The one platform entry uses the key with the installer kind, which fits the platform in
    // settings_for. The signature is passed in separately from the bytes, so a test can serve a
    // pair that does not match.
    json manifest = {{"version", version},
                     {"notes", "Release notes"},
                     {"pub_date", "2026-12-01T10:00:00Z"},
                     {"platforms",
                      {{"windows-x86_64-nsis",
                        {{"url", server_.url("/installer")}, {"signature", signature}}}}}};
    // Setting a route again replaces its answer, which lets a test serve different manifests one
    // after another.
    server_.route("/latest.json", {200, "OK", "application/json", manifest.dump(), 0});
    // A chunk size of 0 sends the body with its length; another value sends it in chunks of that
    // size, without a length.
    server_.route("/installer", {200, "OK", "application/octet-stream",
                                 std::string(installer.begin(), installer.end()), chunk_size});
  }

  // Checks, then downloads and installs; the events the channel got, and the result.
  std::pair<std::vector<json>, std::expected<void, std::string>> update_with(Updater& updater) {
    // The check registers the update for the window `main`, and the download must name the same
    // window along with the returned handle.
    auto update = updater.check("main", {});
    EXPECT_TRUE(update && update->is_object()) << (update ? update->dump() : update.error());
    std::vector<json> events;
    auto result = updater.download_and_install("main", (*update)["rid"].get<std::uint64_t>(), {},
                                               [&](const json& e) { events.push_back(e); });
    return {events, result};
  }

  HttpsServer server_;
  std::vector<InstallerCommand> launched_;
  // When set, the launcher fails with this text after recording the command.
  std::optional<std::string> launch_error_;
  std::string installer_content_;
  int exits_ = 0;
  static inline std::unique_ptr<MinisignKey> key_;
  static inline std::unique_ptr<MinisignKey> other_key_;
};

TEST_F(UpdaterTest, CheckComparesTheOfferedVersion) {
  struct Case {
    std::string version;
    bool allow_downgrades;
    bool update;
  };
  // The installed version is 0.1.3. A beta of 0.1.4 is newer, while a release candidate of 0.1.3
  // comes before the release and is not. Build metadata counts: 0.1.3+build.7 is offered although
  // plain version precedence would call the two equal. Allowing downgrades admits 0.1.2 but still
  // not the same version.
  const Case cases[] = {
      {"0.2.0", false, true},  {"0.1.4-beta.1", false, true}, {"0.1.3+build.7", false, true},
      {"0.1.3", false, false}, {"0.1.2", false, false},       {"0.1.3-rc.1", false, false},
      {"0.1.2", true, true},   {"0.1.3", true, false},
  };
  auto updater = make();
  for (const auto& c : cases) {
    // "sig" is no real signature; the check still succeeds, since the signature matters only once
    // an installer has been downloaded.
    serve_manifest(c.version, bytes_of("MZ"), "sig");
    CheckOptions options;
    options.allow_downgrades = c.allow_downgrades;
    auto result = updater->check("main", options);
    ASSERT_TRUE(result) << c.version << ": " << result.error();
    // Finding no newer version is a success with a null result, so the type of the value tells the
    // two outcomes apart.
    EXPECT_EQ(result->is_object(), c.update) << c.version << " gave " << result->dump();
  }
}

TEST_F(UpdaterTest, CheckReturnsTheUpdate) {
  auto updater = make();
  serve_manifest("0.2.0", bytes_of("MZ"), "sig");
  auto update = updater->check("main", {});
  ASSERT_TRUE(update) << update.error();
  EXPECT_TRUE((*update)["rid"].is_number_unsigned());
  EXPECT_EQ((*update)["currentVersion"], "0.1.3");
  EXPECT_EQ((*update)["version"], "0.2.0");
  EXPECT_EQ((*update)["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ((*update)["body"], "Release notes");
  // The manifest is passed on as it was served, including members that the other fields do not
  // show.
  EXPECT_EQ((*update)["rawJson"]["platforms"]["windows-x86_64-nsis"]["signature"], "sig");

  auto requests = server_.requests();
  // Exactly one request: a check fetches the manifest and leaves the installer alone.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].headers["accept"], "application/json");
  // The version in the agent string is the installed one from the settings, not the offered one.
  EXPECT_EQ(requests[0].headers["user-agent"], "vantrel-updater/0.1.3");
}

TEST_F(UpdaterTest, CheckAnswersAndFailures) {
  struct Case {
    CannedResponse response;
    std::optional<std::string> error;  // nothing: the result is null
  };
  // Status 204 means no update and is not an error. The two failing statuses share one text,
  // whatever their body. One body is sent in chunks of 7 bytes, so its fields must be read after
  // the pieces are joined.
  const Case cases[] = {
      {{204, "No Content", "", "", 0}, std::nullopt},
      {{200, "OK", "application/json", R"({"version":"0.2.0","signature":"s"})", 0},
       "the `url` field was not set on the updater response"},
      {{200, "OK", "application/json", R"({"version":"0.2.0","url":"https://x.test/a"})", 7},
       "the `signature` field was not set on the updater response"},
      {{200, "OK", "application/json", "{not json", 0}, "the update manifest is not valid JSON"},
      {{200, "OK", "application/json",
        R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"u","signature":"s"}}})", 0},
       "None of the fallback platforms `[\"windows-x86_64-nsis\",\"windows-x86_64\"]` were found "
       "in the response `platforms` object"},
      {{404, "Not Found", "text/plain", "gone", 0},
       "Could not fetch a valid release JSON from the remote"},
      {{500, "Internal Server Error", "text/plain", "", 0},
       "Could not fetch a valid release JSON from the remote"},
  };
  // A single updater serves all the rows, so a failed check must leave it able to make the next
  // one.
  auto updater = make();
  for (const auto& c : cases) {
    server_.route("/latest.json", c.response);
    auto result = updater->check("main", {});
    if (c.error) {
      ASSERT_FALSE(result) << c.response.body;
      EXPECT_EQ(result.error(), *c.error);
    } else {
      ASSERT_TRUE(result) << result.error();
      EXPECT_TRUE(result->is_null());
    }
  }
}

TEST_F(UpdaterTest, CheckRefusesAServerItDoesNotTrust) {
  // `ca_file` is left unset on purpose, so the test server's certificate has no known authority
  // behind it.
  const UpdaterSettings settings = testing::settings_for(server_, *key_, product());
  auto updater = Updater::create(settings, {});  // the system's store only
  ASSERT_TRUE(updater);
  serve_manifest("0.2.0", bytes_of("MZ"), "sig");
  auto result = (*updater)->check("main", {});
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("error sending request"), std::string::npos) << result.error();
  // The TLS handshake fails before any HTTP is sent, so the server has no request to record.
  EXPECT_TRUE(server_.requests().empty()) << "no request reaches an untrusted server";
}

TEST_F(UpdaterTest, RefusesAnEndpointThatIsNotHttps) {
  UpdaterSettings settings;
  settings.endpoints = {"http://127.0.0.1:1/latest.json"};
  settings.current_version = "0.1.3";
  // The address is refused when the updater is created, before any transfer, so no check is needed
  // to see the error.
  auto updater = Updater::create(settings, {});
  ASSERT_FALSE(updater);
  EXPECT_EQ(updater.error(),
            "The configured updater endpoint must use a secure protocol like `https`.");
}

TEST_F(UpdaterTest, DownloadsVerifiesAndHandsOverSizedAndChunkedBodies) {
  std::string body(100000, 'x');
  // The body must begin with `MZ` to be taken for a Windows program. Replacing two letters with
  // two keeps the length at 100,000.
  body.replace(0, 2, "MZ");
  auto installer = bytes_of(body);
  struct Case {
    const char* what;
    std::size_t chunk_size;
    bool legacy;
  };
  // The two rows cover both ways of sending the body and both kinds of signature. In chunks of
  // 4096 the body takes 24 full chunks and one of 1696 bytes.
  const Case cases[] = {{"sized, prehashed", 0, false}, {"chunked, legacy", 4096, true}};
  for (const auto& c : cases) {
    auto updater = make();
    serve_manifest("0.2.0", installer, key_->sign(installer, c.legacy), c.chunk_size);
    // The records belong to the fixture and would otherwise carry over from the previous row.
    launched_.clear();
    exits_ = 0;
    auto [events, result] = update_with(*updater);
    ASSERT_TRUE(result) << c.what << ": " << result.error();

    ASSERT_GE(events.size(), 3u) << c.what;
    EXPECT_EQ(events.front()["event"], "Started");
    // A chunked response announces no length, so the page gets null and cannot know the total in
    // advance.
    json expected_length = c.chunk_size == 0 ? json(installer.size()) : json(nullptr);
    EXPECT_EQ(events.front()["data"]["contentLength"], expected_length) << c.what;
    EXPECT_EQ(events.back(), json({{"event", "Finished"}}));
    std::size_t total = 0;
    // Skips the first event, the start, and the last, the end. What lies between must be progress,
    // and its lengths must add up to the body, however the pieces were cut.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i]["event"], "Progress");
      total += events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(total, installer.size()) << c.what;

    ASSERT_EQ(launched_.size(), 1u);
    // The program's own arguments follow `/ARGS` in their order, and only the one with a space is
    // put in quotes.
    EXPECT_EQ(launched_[0].parameters(), "/P /R /UPDATE /ARGS --keep \"two words\"");
    auto file = std::filesystem::path(launched_[0].program);
    EXPECT_EQ(file.filename(), product() + "-0.2.0-installer.exe");
    EXPECT_EQ(installer_content_, body);
    EXPECT_EQ(exits_, 1) << "the program ends after the installer started";
    // The test removes the installer's folder itself; clean-up by the updater is checked where the
    // start fails.
    std::filesystem::remove_all(file.parent_path());
  }
  auto requests = server_.requests();
  ASSERT_FALSE(requests.empty());
  // The last request is the installer download, which asks for raw bytes where the check asked for
  // JSON.
  EXPECT_EQ(requests.back().headers["accept"], "application/octet-stream");
}

TEST_F(UpdaterTest, HandsAZippedPackageToMsiexec) {
  // The package is not the first entry, so taking whatever comes first in the archive would hand
  // over the notes.
  auto installer = testing::make_zip({{"notes.txt", "x"}, {"Vantrel.msi", "package bytes"}});
  auto updater = make();
  // The signature covers the archive as downloaded, not the package inside it.
  serve_manifest("0.2.0", installer, key_->sign(installer));
  auto [events, result] = update_with(*updater);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0].program, "C:\\Windows\\System32\\msiexec.exe");
  const auto& args = launched_[0].arguments;
  ASSERT_EQ(args.size(), 6u);
  EXPECT_EQ(args[0], "/i");
  // Only the end is compared, because the folder in front of it is a temporary one.
  EXPECT_TRUE(args[1].ends_with("/Vantrel.msi")) << args[1];
  EXPECT_EQ(args[2], "/passive");
  EXPECT_EQ(args[3], "/promptrestart");
  EXPECT_EQ(args[4], "AUTOLAUNCHAPP=True");
  // The whole value stands in quotes, so the quotes inside it are doubled: `--keep "two words"`
  // becomes `"--keep ""two words"""`.
  EXPECT_EQ(args[5], "LAUNCHAPPARGS=\"--keep \"\"two words\"\"\"");
  EXPECT_EQ(installer_content_, "package bytes");
  std::filesystem::remove_all(std::filesystem::path(args[1]).parent_path());
}

TEST_F(UpdaterTest, RefusedInstallersWriteAndStartNothing) {
  auto installer = bytes_of("MZ the real installer");
  auto changed = bytes_of("MZ the real installer, changed");
  // The literal is split because a hex escape takes in all the hex digits that follow, and the `E`
  // of `ELF` would be read as one.
  auto elf = bytes_of(
      "\x7f"
      "ELF not an installer");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> served;
    std::string signature;
    bool with_launcher;
    std::string error;
  };
  // Each row breaks one thing only. The file of unknown format is correctly signed, so its refusal
  // rests on the format alone; the row without a launcher has a good installer and signature, so
  // nothing but the platform stands in the way.
  const Case cases[] = {
      {"another key", installer, other_key_->sign(installer), true,
       "The signature was created with a different key than the one provided"},
      {"changed installer", changed, key_->sign(installer), true,
       "The signature verification failed"},
      {"bad encoding", installer, testing::base64("untrusted comment: x\nshort\n"), true,
       "Invalid encoding in minisign data"},
      {"unknown format", elf, key_->sign(elf), true, "invalid updater binary format"},
      {"no launcher on this platform", installer, key_->sign(installer), false,
       "installing updates is not supported on this platform"},
  };
  for (const auto& c : cases) {
    auto updater = make(c.with_launcher);
    serve_manifest("0.2.0", c.served, c.signature);
    launched_.clear();
    auto [events, result] = update_with(*updater);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error(), c.error) << c.what;
    EXPECT_TRUE(launched_.empty()) << c.what;
    EXPECT_EQ(exits_, 0) << c.what;
    // Looks for leftovers under this test's own product name, which shows that the refusal came
    // before any file stayed on disk.
    EXPECT_TRUE(temp_folders(product() + "-").empty()) << c.what << ": a file was written";
    // The end of the download is reported even here, because the installer is judged only after
    // its last byte has arrived.
    EXPECT_EQ(events.back(), json({{"event", "Finished"}})) << c.what;
  }
}

TEST_F(UpdaterTest, AFailedInstallerStartKeepsTheProgramRunning) {
  auto installer = bytes_of("MZ installer");
  auto updater = make();
  serve_manifest("0.2.0", installer, key_->sign(installer));
  launch_error_ = "cannot start the installer: permission denied";
  auto [events, result] = update_with(*updater);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "cannot start the installer: permission denied");
  // The exit must follow a successful start only; otherwise the user would be left with neither
  // the program nor an installer.
  EXPECT_EQ(exits_, 0);
  // The launcher is given the path of a file already written, so an empty result here means that
  // the file was removed again.
  EXPECT_TRUE(temp_folders(product() + "-").empty()) << "the unused installer is removed";
}

TEST_F(UpdaterTest, DownloadFailuresAndHandles) {
  auto installer = bytes_of("MZ installer");
  auto updater = make();
  serve_manifest("0.2.0", installer, key_->sign(installer));
  // Replaces only the installer's answer. The manifest stays valid, so the check inside
  // update_with succeeds and the failure comes from the download.
  server_.route("/installer", {404, "Not Found", "text/plain", "gone", 0});
  auto [events, result] = update_with(*updater);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Download request failed with status: 404 Not Found");
  EXPECT_TRUE(events.empty()) << "no events for a refused download";

  // A pending update belongs to the window that checked; unknown or released handles fail.
  auto update = updater->check("main", {});
  ASSERT_TRUE(update && update->is_object());
  auto rid = (*update)["rid"].get<std::uint64_t>();
  auto ignore = [](const json&) {};
  EXPECT_FALSE(updater->download("other", rid, {}, ignore));
  // A refused close must leave the update in place: the close by its own window on the next line
  // still succeeds.
  EXPECT_FALSE(updater->close("other", rid));
  EXPECT_TRUE(updater->close("main", rid));
  auto gone = updater->download("main", rid, {}, ignore);
  ASSERT_FALSE(gone);
  // After the close the handle is unknown even to the window that owned it, and the error names
  // its number.
  EXPECT_EQ(gone.error(), "resource id " + std::to_string(rid) + " is invalid");
}

TEST_F(UpdaterTest, ACancelledUpdaterStopsItsTransfers) {
  auto installer = bytes_of("MZ installer");
  auto updater = make();
  serve_manifest("0.2.0", installer, key_->sign(installer));
  auto update = updater->check("main", {});
  ASSERT_TRUE(update && update->is_object());
  // Cancelled after the check, so the handle is valid and the failure below can only come from the
  // transfer.
  updater->cancel();
  std::vector<json> events;
  auto result = updater->download_and_install("main", (*update)["rid"].get<std::uint64_t>(), {},
                                              [&](const json& e) { events.push_back(e); });
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("aborted"), std::string::npos) << result.error();
  EXPECT_TRUE(launched_.empty());
  EXPECT_EQ(exits_, 0);
  EXPECT_TRUE(temp_folders(product() + "-").empty());
  // Cancelling is lasting: it also applies to transfers begun afterwards, not just to those under
  // way.
  EXPECT_FALSE(updater->check("main", {})) << "no new transfer starts either";
}

TEST_F(UpdaterTest, DownloadThenInstallSeparately) {
  auto installer = bytes_of("MZ separate");
  auto updater = make();
  serve_manifest("0.2.0", installer, key_->sign(installer));
  auto update = updater->check("main", {});
  ASSERT_TRUE(update && update->is_object());
  auto rid = (*update)["rid"].get<std::uint64_t>();
  // Returns a second handle, for the downloaded bytes, which install needs along with the handle
  // of the update.
  auto bytes_rid = updater->download("main", rid, {}, [](const json&) {});
  ASSERT_TRUE(bytes_rid) << bytes_rid.error();
  EXPECT_TRUE(launched_.empty()) << "download alone starts nothing";
  auto installed = updater->install("main", rid, *bytes_rid);
  ASSERT_TRUE(installed) << installed.error();
  ASSERT_EQ(launched_.size(), 1u);
  // The bytes kept between the two calls must reach the installer file unchanged.
  EXPECT_EQ(installer_content_, "MZ separate");
  std::filesystem::remove_all(std::filesystem::path(launched_[0].program).parent_path());
}

}  // namespace
}  // namespace vantrel::updater
