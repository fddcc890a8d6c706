#pragma once

// The test host's HTTP side: the embedded files and the command dispatcher on one
// loopback port. Every request must name the host "127.0.0.1:PORT"; a call of the
// bridge must carry the run's token; the caller's origin is taken from the request's
// Origin header, so a page of another origin is checked as non-local content.

#include <memory>
#include <string>

#include "assets/asset_table.hpp"
#include "dispatch/dispatcher.hpp"

namespace vantrel::host::testhost {

// The path the page-side script posts calls to: {"cmd": KEY, "args": {...}} in, and
// {"ok": true, "value": V, "channels": [[ID, MESSAGE], ...]} or
// {"ok": false, "error": TEXT, "channels": [...]} out.
inline constexpr const char* invoke_path = "/__vantrel/invoke";
inline constexpr const char* token_header = "X-Vantrel-Token";

class HttpBridge {
 public:
  // Binds 127.0.0.1 on a port the system picks. Throws std::runtime_error on failure.
  HttpBridge(const assets::AssetTable& assets, std::string token);
  ~HttpBridge();
  HttpBridge(const HttpBridge&) = delete;
  HttpBridge& operator=(const HttpBridge&) = delete;

  int port() const noexcept;
  // "http://127.0.0.1:PORT": the origin of the served pages.
  std::string origin() const;

  // Serves calls through `dispatcher` until stop() is called from another thread.
  void run(std::shared_ptr<dispatch::Dispatcher> dispatcher);
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A new random token: 32 bytes from the system's generator as hex.
std::string random_token();

}  // namespace vantrel::host::testhost
