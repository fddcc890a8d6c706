#pragma once

// Runs a StdioServer on a pair of pipes in a thread: the test writes input lines and reads the
// answer lines as they are written.

#include <fcntl.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "mcp/fd_io.hpp"
#include "mcp/stdio_server.hpp"

namespace vantrel::mcp::testing {

class ServingHarness {
 public:
  explicit ServingHarness(std::shared_ptr<const Dispatcher> dispatcher, ServeOptions options = {}) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    in_write_ = in[1];
    out_read_ = out[0];
    result_ =
        std::async(std::launch::async, [dispatcher, options, in_read = in[0], out_write = out[1]] {
          std::expected<ServeEnd, std::string> result = std::unexpected(std::string("not run"));
          {
            StdioServer server(in_read, out_write, options);
            result = server.serve(dispatcher);
          }
          ::close(in_read);
          ::close(out_write);
          return result;
        });
    output_ = std::make_unique<FdLines>(out_read_);
  }
  ~ServingHarness() {
    close_input();
    if (result_.valid()) result_.wait();
    ::close(out_read_);
  }

  void send(const std::string& bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const ssize_t n = ::write(in_write_, rest.data(), rest.size());
      if (n <= 0) return;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void send_line(const std::string& line) { send(line + "\n"); }
  void close_input() {
    if (in_write_ >= 0) ::close(in_write_);
    in_write_ = -1;
  }
  // The next answer line (blocking), or "<eof>".
  std::string read_line() { return output_->next().value_or("<eof>"); }

  // Closes the input, waits for serving to end and returns the lines not read yet.
  std::vector<std::string> finish(std::expected<ServeEnd, std::string>* outcome = nullptr) {
    close_input();
    std::vector<std::string> rest;
    while (auto line = output_->next()) rest.push_back(*line);
    auto result = result_.get();
    if (outcome != nullptr) *outcome = result;
    return rest;
  }

 private:
  int in_write_ = -1;
  int out_read_ = -1;
  std::future<std::expected<ServeEnd, std::string>> result_;
  std::unique_ptr<FdLines> output_;
};

}  // namespace vantrel::mcp::testing
