/*
 * Runs a small TLS server on the loopback address for the updater's tests, answering each request
 * with the response registered for its path. The constructor makes the certificate, binds the port
 * and starts one thread; serve() waits there for connections and passes them one at a time to
 * answer(), which reads the request head, records it and picks the body framing. mutex_ guards the
 * routes and recorded requests shared with the test's thread, while the stop flag and the byte
 * count are atomics. The destructor must join that thread before it frees the sockets, sessions
 * and context the thread uses.
 */
#include "https_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace vantrel::updater::testing {
namespace {

SSL_CTX* context(void* p) {
  return static_cast<SSL_CTX*>(p);
}

bool write_all(SSL* ssl, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    int n = SSL_write(ssl, data.data() + sent, static_cast<int>(data.size() - sent));
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Chunk sizes go out in hexadecimal: 65536 becomes "10000".
std::string hex(std::size_t n) {
  std::ostringstream out;
  out << std::hex << n;
  return out.str();
}

}  // namespace

// dir_ is declared before cert_ and key_ in the class, so the folder exists when these paths are
// built from it.
HttpsServer::HttpsServer() : cert_(dir_ / "cert.pem"), key_(dir_ / "key.pem") {
  std::string command =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
      " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key_.string() + " -out " + cert_.string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "openssl could not make a certificate";

  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate_file(ctx, cert_.c_str(), SSL_FILETYPE_PEM);
  SSL_CTX_use_PrivateKey_file(ctx, key_.c_str(), SSL_FILETYPE_PEM);
  ssl_context_ = ctx;

  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below reads back which one, for url().
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0)
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  if (::pipe2(wake_, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
  // Started last, because serve() uses the listener, the pipe and the TLS context at once.
  thread_ = std::thread([this] { serve(); });
}

// Two signals are needed to stop: the flag ends a running send_endless() loop, and the byte in the
// pipe wakes serve() out of a poll that has no timeout.
HttpsServer::~HttpsServer() {
  stopping_ = true;
  char stop = 'x';
  (void)!::write(wake_[1], &stop, 1);
  thread_.join();
  // Only the server's thread adds to stalled_, and it has ended by now, so no lock is needed.
  for (auto [client, ssl] : stalled_) {
    SSL_free(static_cast<SSL*>(ssl));
    ::close(client);
  }
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
  SSL_CTX_free(context(ssl_context_));
}

// A later route for the same path replaces the earlier one. An answer already under way keeps its
// own copy of the old response.
void HttpsServer::route(const std::string& path, CannedResponse response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> HttpsServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool HttpsServer::wait_for_requests(std::size_t count, std::chrono::seconds limit) const {
  std::unique_lock lock(mutex_);
  // requests_ is never cleared, so `count` is a total since the server started, and requests that
  // came before this call count too.
  return request_came_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void HttpsServer::serve() {
  // A client that goes away in the middle of a body must fail the write, not end the
  // test process with SIGPIPE.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  while (true) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Looked at before the listener, so a stop wins over a connection that is also waiting.
    if (fds[1].revents) return;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    if (answer(client)) ::close(client);
  }
}

// Serves one request per connection. True tells serve() to close the socket; false means stalled_
// has taken over both the socket and its TLS session.
bool HttpsServer::answer(int client) {
  SSL* ssl = SSL_new(context(ssl_context_));
  SSL_set_fd(ssl, client);
  // A client whose handshake fails leaves no entry in requests().
  if (SSL_accept(ssl) != 1) {
    SSL_free(ssl);
    return true;
  }
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    int n = SSL_read(ssl, buffer, sizeof buffer);
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  ReceivedRequest request;
  std::istringstream lines(head);
  std::string line;
  std::getline(lines, line);
  // For "GET /latest.json HTTP/1.1" the spaces are at 3 and 16, so the path is the 12 characters
  // from 4.
  auto first = line.find(' ');
  auto second = line.find(' ', first + 1);
  request.path = line.substr(first + 1, second - first - 1);
  // getline removes only the "\n", so the blank line that ends the head reads as "\r".
  while (std::getline(lines, line) && line != "\r") {
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (!value.empty() && value.back() == '\r') value.pop_back();
    request.headers[name] = value;
  }

  CannedResponse response{404, "Not Found", "text/plain", "no such file", 0};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Copied under the lock, so that a slow or endless send does not hold up route() and
    // requests().
    if (auto found = routes_.find(request.path); found != routes_.end()) response = found->second;
  }
  // Told before anything is sent, so a waiting test learns of a request whose answer stalls or
  // never ends.
  request_came_.notify_all();
  if (response.stall) {
    stalled_.emplace_back(client, ssl);
    return false;
  }
  body_bytes_sent_ = 0;
  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  out += "Connection: close\r\n";
  if (!response.content_type.empty()) out += "Content-Type: " + response.content_type + "\r\n";
  // The branches go by precedence: status 204 sends no body whatever the response holds, and
  // `endless` wins over `chunk_size`.
  if (response.status == 204) {
    out += "\r\n";
    write_all(ssl, out);
  } else if (!response.endless.empty()) {
    if (response.content_length)
      out += "Content-Length: " + std::to_string(*response.content_length) + "\r\n\r\n";
    else
      out += "Transfer-Encoding: chunked\r\n\r\n";
    if (write_all(ssl, out)) send_endless(ssl, response);
  } else if (response.chunk_size == 0) {
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n\r\n" + response.body;
    if (write_all(ssl, out)) {
      // The client closes the connection once it has read the whole body.
      while (SSL_read(ssl, buffer, sizeof buffer) > 0) {
      }
      body_bytes_sent_ = response.body.size();
    }
  } else {
    out += "Transfer-Encoding: chunked\r\n\r\n";
    write_all(ssl, out);
    // A 10-byte body with a chunk_size of 4 goes out as pieces of 4, 4 and 2; the zero-length
    // chunk after the loop marks the end.
    for (std::size_t at = 0; at < response.body.size(); at += response.chunk_size) {
      auto piece = response.body.substr(at, response.chunk_size);
      write_all(ssl, hex(piece.size()) + "\r\n" + piece + "\r\n");
    }
    write_all(ssl, "0\r\n\r\n");
  }
  SSL_shutdown(ssl);
  SSL_free(ssl);
  return true;
}

// Never sends a closing chunk, so the client cannot take the body for complete even when the loop
// ends at kEndlessStop.
void HttpsServer::send_endless(void* session, const CannedResponse& response) {
  auto* ssl = static_cast<SSL*>(session);
  const bool chunked = !response.content_length;
  auto framed = [chunked](const std::string& piece) {
    return chunked ? hex(piece.size()) + "\r\n" + piece + "\r\n" : piece;
  };
  if (!response.body.empty()) {
    if (!write_all(ssl, framed(response.body))) return;
    // Counts the payload without the chunk framing, so the total compares directly with the
    // client's own bound on body size.
    body_bytes_sent_ += response.body.size();
  }
  const std::string piece = framed(response.endless);
  // The limit is checked before each piece, so the count can pass kEndlessStop by part of one
  // piece.
  while (!stopping_ && body_bytes_sent_ < kEndlessStop) {
    if (!write_all(ssl, piece)) return;
    body_bytes_sent_ += response.endless.size();
    if (response.pause.count() > 0) std::this_thread::sleep_for(response.pause);
  }
}

}  // namespace vantrel::updater::testing
