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
#include <string>
#include <thread>
#include <vector>

#include "test_db.hpp"

namespace vantrel::updater::testing {

struct CannedResponse {
  int status = 200;
  std::string reason = "OK";
  std::string content_type = "application/json";
  std::string body;
  // Sent with "Transfer-Encoding: chunked", in pieces of this size; 0 sends a sized body.
  std::size_t chunk_size = 0;
  // Reads the request, then keeps the connection open without ever answering.
  bool stall = false;
};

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

 private:
  void serve();
  // False when the connection is to stay open (a stalled answer).
  bool answer(int client);

  host::testing::TempDir dir_;
  std::filesystem::path cert_;
  std::filesystem::path key_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  void* ssl_context_ = nullptr;
  mutable std::mutex mutex_;
  std::map<std::string, CannedResponse> routes_;
  std::vector<ReceivedRequest> requests_;
  mutable std::condition_variable request_came_;
  std::vector<std::pair<int, void*>> stalled_;  // client socket and its TLS session
  std::thread thread_;
};

}  // namespace vantrel::updater::testing
