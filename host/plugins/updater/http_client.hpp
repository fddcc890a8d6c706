#pragma once

// HTTPS GET over libcurl, with the body handed over chunk by chunk.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::updater {

// The most a successful response's body may hold, and the failure's text past it.
struct BodyLimit {
  std::uint64_t bytes = 0;
  std::string message;
};

struct HttpRequest {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent unless `headers` already set an Accept header.
  std::string accept;
  std::string user_agent;
  // The whole request's limit. Without it, the connection may take `idle_limit` to be
  // made, and a transfer that receives nothing for `idle_limit` fails.
  std::optional<std::chrono::milliseconds> timeout;
  std::chrono::milliseconds idle_limit = std::chrono::seconds{60};
  std::optional<std::string> proxy;
  // Certificates to trust instead of the system's store (tests use their own).
  std::optional<std::filesystem::path> ca_file;
  // Schemes the request and its redirects may use, as curl lists them ("https").
  std::string protocols = "https";
  // When set and true, the transfer stops at its next step (the program is ending).
  const std::atomic<bool>* cancelled = nullptr;
  // When set, a successful response whose Content-Length announces more, or whose body
  // grows past it, fails with its message at once; no byte past the limit reaches the sink.
  std::optional<BodyLimit> body_limit;
};

struct HttpResponseHead {
  long status = 0;
  std::string reason;  // the status line's text, or the standard text for the code
  std::optional<std::uint64_t> content_length;
  bool success() const { return status >= 200 && status < 300; }
  // "404 Not Found"
  std::string status_text() const;
};

// Called for every piece of the body of a response whose status is in the success class;
// bodies of other responses are discarded.
using ChunkSink = std::function<void(const HttpResponseHead&, std::span<const std::uint8_t>)>;

// Runs the request to its end. A failure to connect, to verify the certificate or to
// receive the whole body returns the HTTP client's text.
std::expected<HttpResponseHead, std::string> http_get(const HttpRequest& request,
                                                      const ChunkSink& sink);

// A header pair is refused when its name is not a token or either part holds a line break.
bool valid_header(const std::string& name, const std::string& value);

}  // namespace vantrel::updater
