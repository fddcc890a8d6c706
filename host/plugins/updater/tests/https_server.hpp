#pragma once

// A small HTTPS server on 127.0.0.1 with a random port, for tests only. Its certificate
// is made with the openssl tool when the server starts; clients trust it through
// ca_file().

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_db.hpp"

namespace vantrel::updater::testing {

struct CannedResponse {
  int status = 200;
  std::string reason = "OK";
  std::string content_type = "application/json";
  std::string body{};
  // Sent with "Transfer-Encoding: chunked", in pieces of this size; 0 sends a sized body.
  std::size_t chunk_size = 0;
  // Reads the request, then keeps the connection open without ever answering.
  bool stall = false;
  // When not empty, sent after `body` again and again: a body that never ends (chunked,
  // unless `content_length` is set). The server gives up when the client stops reading,
  // or after kEndlessStop bytes, so a client that holds all it gets fails its test rather
  // than fill the machine's memory.
  std::string endless{};
  // A pause after each piece of the endless body.
  std::chrono::milliseconds pause{0};
  // Sent as the Content-Length in place of the body's own size.
  std::optional<std::uint64_t> content_length{};
};

inline constexpr std::uint64_t kEndlessStop = std::uint64_t{1} << 30;

struct ReceivedRequest {
  std::string path;
  std::map<std::string, std::string> headers;  // names in lower case
};

class HttpsServer {
 public:
  HttpsServer();
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  void route(const std::string& path, CannedResponse response);
  std::string url(const std::string& path) const;
  const std::filesystem::path& ca_file() const { return cert_; }
  std::vector<ReceivedRequest> requests() const;
  // Waits until `count` requests have come in (false when they have not within `limit`).
  bool wait_for_requests(std::size_t count, std::chrono::seconds limit) const;
  // Body bytes of the answer being sent (or last sent) that the network has taken; a
  // sized body counts once the client has read all of it and closed the connection.
  std::uint64_t body_bytes_sent() const { return body_bytes_sent_; }

 private:
  void serve();
  // False when the connection is to stay open (a stalled answer).
  bool answer(int client);
  void send_endless(void* ssl, const CannedResponse& response);

  host::testing::TempDir dir_;
  std::filesystem::path cert_;
  std::filesystem::path key_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<std::uint64_t> body_bytes_sent_ = 0;
  void* ssl_context_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, CannedResponse> routes_;
  std::vector<ReceivedRequest> requests_;
  mutable std::condition_variable request_came_;
  std::vector<std::pair<int, void*>> stalled_;  // client socket and its TLS session
  std::thread thread_;
};

}  // namespace vantrel::updater::testing
