#include "testhost/http_bridge.hpp"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "assets/serve.hpp"

namespace vantrel::host::testhost {
namespace {

using dispatch::Json;

// Collects the messages a command sends to the page's channels, in order; they travel
// back with the call's answer and reach the page before its promise settles.
struct CollectingSink final : dispatch::ChannelSink {
  std::mutex mutex;
  Json messages = Json::array();
  void send(std::uint64_t channel_id, const Json& message) override {
    std::lock_guard lock{mutex};
    messages.push_back(Json::array({channel_id, message}));
  }
};

bool same_secret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A body given with its length goes out as it is: loopback needs no compression, and
// the library's own compresses at its highest quality on every answer (about 3 s for
// the interface's main script, about 2 s for a month of 2,000 tasks).
void send_as_is(httplib::Response& response, std::string content, const std::string& type) {
  auto body = std::make_shared<std::string>(std::move(content));
  response.set_content_provider(
      body->size(), type, [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, length);
      });
}

}  // namespace

struct HttpBridge::Impl {
  const assets::AssetTable& assets;
  std::shared_ptr<dispatch::Dispatcher> dispatcher;
  std::string token;
  httplib::Server server;
  int port = 0;

  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }

  void handle_invoke(const httplib::Request& request, httplib::Response& response) {
    if (!same_secret(request.get_header_value(token_header), token)) {
      response.status = 401;
      response.set_content("missing or wrong token", "text/plain");
      return;
    }
    Json call = Json::parse(request.body, nullptr, false);
    if (call.is_discarded() || !call.is_object() || !call.contains("cmd") ||
        !call["cmd"].is_string() ||
        (call.contains("args") && !call["args"].is_object() && !call["args"].is_null())) {
      response.status = 400;
      response.set_content("expected {\"cmd\": string, \"args\": object}", "text/plain");
      return;
    }
    // The caller's page is whatever origin the browser (or client) says it is.
    dispatch::Caller caller{.window_label = "main", .page_url = request.get_header_value("Origin")};
    auto sink = std::make_shared<CollectingSink>();
    auto outcome = dispatcher->invoke_and_wait(call["cmd"].get<std::string>(), std::move(caller),
                                               call.value("args", Json::object()), sink);
    Json answer = outcome ? Json{{"ok", true}, {"value", *outcome}}
                          : Json{{"ok", false}, {"error", outcome.error()}};
    {
      std::lock_guard lock{sink->mutex};
      answer["channels"] = sink->messages;
    }
    send_as_is(response, answer.dump(), "application/json");
  }

  void handle_asset(const httplib::Request& request, httplib::Response& response) {
    auto served = assets::serve(assets, origin() + request.target, origin(),
                                [](assets::LogLevel level, std::string_view line) {
                                  std::fprintf(stderr, "%s %.*s\n",
                                               level == assets::LogLevel::debug ? "debug" : "error",
                                               static_cast<int>(line.size()), line.data());
                                });
    response.status = served.status;
    std::string type = "application/octet-stream";
    for (const auto& [name, value] : served.headers) {
      if (name == "Content-Type") {
        type = value;
      } else {
        response.set_header(name, value);
      }
    }
    send_as_is(response, std::string{served.body.begin(), served.body.end()}, type);
  }
};

HttpBridge::HttpBridge(const assets::AssetTable& assets, std::string token)
    : impl_(std::make_unique<Impl>(assets, nullptr, std::move(token))) {
  auto& server = impl_->server;
  Impl* impl = impl_.get();
  // A page that reaches this port under another host name (DNS rebinding) gets nothing.
  server.set_pre_routing_handler(
      [impl](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Host") != "127.0.0.1:" + std::to_string(impl->port)) {
          response.status = 403;
          response.set_content("wrong host", "text/plain");
          return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
      });
  server.Post(invoke_path, [impl](const httplib::Request& request, httplib::Response& response) {
    impl->handle_invoke(request, response);
  });
  // No CORS answer: a page of another origin cannot send the token header at all.
  server.Options(
      ".*", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
  server.Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
    impl->handle_asset(request, response);
  });
  // An answer goes out in more than one write; without this, the second waits for
  // the client's delayed acknowledgement of the first (about 40 ms per command).
  server.set_tcp_nodelay(true);
  impl_->port = server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
}

HttpBridge::~HttpBridge() {
  stop();
}

int HttpBridge::port() const noexcept {
  return impl_->port;
}

std::string HttpBridge::origin() const {
  return impl_->origin();
}

void HttpBridge::run(std::shared_ptr<dispatch::Dispatcher> dispatcher) {
  impl_->dispatcher = std::move(dispatcher);
  impl_->server.listen_after_bind();
}

void HttpBridge::stop() {
  impl_->server.stop();
}

std::string random_token() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
  static constexpr char hex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token.push_back(hex[b >> 4]);
    token.push_back(hex[b & 15]);
  }
  return token;
}

}  // namespace vantrel::host::testhost
