/*
 * Performs one blocking GET with libcurl and streams the body to the caller's sink. http_get sets
 * up a fresh handle for each call and shares a Transfer on its own stack with two callbacks:
 * on_header rebuilds the response head for each response in a redirect chain, and on_body passes
 * on the pieces of a successful one. Either callback can stop the transfer by returning a short
 * count, after setting over_limit so that http_get can tell this from a network failure. HTTP
 * error statuses such as 404 are returned as ordinary heads, not as failures.
 */
#include "updater/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <string_view>

namespace vantrel::updater {
namespace {

struct CurlCloser {
  void operator()(CURL* curl) const noexcept { curl_easy_cleanup(curl); }
};
struct ListCloser {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The result is a view into the caller's text, so it lives no longer than that text. Line ends are
// cut at the back only, where libcurl leaves them on a header line.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Fallback for status lines that carry no reason text, as with HTTP/2. An unlisted code gives an
// empty string, never null.
const char* standard_reason(long status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

// State shared by the callbacks during one curl_easy_perform. The two pointers refer to http_get's
// arguments and own nothing.
struct Transfer {
  const ChunkSink* sink;
  const std::optional<BodyLimit>* limit;
  HttpResponseHead head;
  std::uint64_t received = 0;  // body bytes of the current response
  bool over_limit = false;
};

// Exactly the limit is still allowed, and without a limit nothing is beyond it.
bool beyond_limit(const Transfer& transfer, std::uint64_t bytes) {
  return transfer.limit->has_value() && bytes > (*transfer.limit)->bytes;
}

// libcurl calls this once per complete header line, line break included. Returning anything but
// the full size makes it abort the transfer.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new response begins (after a redirect or an interim answer): forget the last one.
    transfer->head = HttpResponseHead{};
    // The limit applies to the final body alone, so bytes of an earlier response must not count.
    transfer->received = 0;
    auto first_space = line.find(' ');
    if (first_space != std::string_view::npos) {
      auto rest = line.substr(first_space + 1);
      auto second_space = rest.find(' ');
      // For "HTTP/1.1 404 Not Found", `rest` is "404 Not Found", the code "404" and the reason
      // "Not Found". Without a second space the code runs to the line's end, and from_chars stops
      // at the line break.
      auto code = rest.substr(0, second_space);
      long status = 0;
      std::from_chars(code.data(), code.data() + code.size(), status);
      transfer->head.status = status;
      if (second_space != std::string_view::npos)
        transfer->head.reason = std::string(trim(rest.substr(second_space + 1)));
    }
    return size * count;
  }
  if (trim(line).empty()) {
    // The end of a response's header: refuse a body announced larger than the limit
    // before any of it is read (returning short stops the transfer).
    const auto& head = transfer->head;
    // A redirect or error page of any size passes here, since its body never reaches the sink.
    if (head.success() && head.content_length && beyond_limit(*transfer, *head.content_length)) {
      transfer->over_limit = true;
      return 0;
    }
    return size * count;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos && lower(trim(line.substr(0, colon))) == "content-length") {
    auto value = trim(line.substr(colon + 1));
    std::uint64_t length = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    // A malformed length is ignored and content_length stays empty; on_body still enforces the
    // limit by counting.
    if (ec == std::errc{} && end == value.data() + value.size())
      transfer->head.content_length = length;
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->head.success() && bytes > 0) {
    // Checked before the sink is called: with a limit of 100 and 90 received, a piece of 20 is
    // refused whole, and the sink has seen 90 bytes.
    if (beyond_limit(*transfer, transfer->received + bytes)) {
      transfer->over_limit = true;
      return 0;
    }
    transfer->received += bytes;
    (*transfer->sink)(transfer->head,
                      std::span(reinterpret_cast<const std::uint8_t*>(data), bytes));
  }
  // Pieces of an unsuccessful response are reported as consumed too, so the transfer runs to its
  // end and the caller gets the status.
  return bytes;
}

// A non-zero result makes libcurl abort the transfer.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancelled = static_cast<const std::atomic<bool>*>(user);
  return cancelled != nullptr && cancelled->load() ? 1 : 0;
}

// Calls from several threads may arrive here first together; call_once lets one of them initialise
// libcurl while the others wait.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string HttpResponseHead::status_text() const {
  std::string text = std::to_string(status);
  // A status without text in either place, such as 299, comes out as the bare number.
  std::string words = reason.empty() ? standard_reason(status) : reason;
  if (!words.empty()) text += " " + words;
  return text;
}

bool valid_header(const std::string& name, const std::string& value) {
  static constexpr std::string_view separators = "()<>@,;:\\\"/[]?={} \t";
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c <= 32 || c >= 127 || separators.find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  // A line break in the value would start a further header line, and a null character would cut
  // the line short when it is passed on as a C string.
  return value.find_first_of("\r\n") == std::string::npos && value.find('\0') == std::string::npos;
}

std::expected<HttpResponseHead, std::string> http_get(const HttpRequest& request,
                                                      const ChunkSink& sink) {
  global_init();
  std::unique_ptr<CURL, CurlCloser> curl(curl_easy_init());
  if (!curl) return std::unexpected(std::string("cannot start the HTTP client"));

  std::unique_ptr<curl_slist, ListCloser> headers;
  bool has_accept = false;
  for (const auto& [name, value] : request.headers) {
    if (!valid_header(name, value)) return std::unexpected("invalid HTTP header: " + name);
    if (lower(name) == "accept") has_accept = true;
    std::string line = name + ": " + value;
    // Appending to a list that is not empty returns the same head pointer. The old pointer is
    // therefore released before the reset, which would otherwise free the list just stored. On
    // failure the old list is untouched and still owned by `headers`.
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return std::unexpected(std::string("out of memory"));
    (void)headers.release();
    headers.reset(grown);
  }
  if (!has_accept && !request.accept.empty()) {
    std::string line = "Accept: " + request.accept;
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown == nullptr) return std::unexpected(std::string("out of memory"));
    (void)headers.release();
    headers.reset(grown);
  }

  Transfer transfer{&sink, &request.body_limit, {}};
  // Starts empty, so that after a failure an empty buffer shows libcurl wrote no detail and the
  // general text for the code is used.
  char error[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
  // Redirects are held to the same schemes as the first request, so with the default "https" a
  // redirect to plain http fails.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for its time-outs, which does not mix with a program of
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  // The certificate chain must verify, and the next option also requires the certificate to match
  // the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (request.cancelled != nullptr) {
    // libcurl does not call the progress function unless progress reporting is switched on.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, request.cancelled);
  }
  if (request.ca_file) {
    curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file->c_str());
    // Clears the default certificate directory as well, so the given file replaces it instead of
    // adding to it.
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
  }
  if (request.timeout) {
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout->count()));
  } else {
    // The HTTP client waits for ever by itself; a peer that accepts and then says
    // nothing must not hold the request for longer than the idle limit. Its speed check
    // counts whole seconds: "nothing for N seconds" is "under 1 byte a second for N".
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(request.idle_limit);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.idle_limit.count()));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Rounding up turns 1500 ms into 2 s. The minimum of 1 matters because libcurl reads 0 as "no
    // speed check".
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME,
                     static_cast<long>(std::max<std::int64_t>(seconds.count(), 1)));
  }
  // When no proxy is given, libcurl still follows the proxy environment variables.
  if (request.proxy) curl_easy_setopt(c, CURLOPT_PROXY, request.proxy->c_str());

  CURLcode rc = curl_easy_perform(c);
  // Tested before `rc`, because a callback's short return also shows up there as a write error and
  // would hide the limit's own message.
  if (transfer.over_limit) return std::unexpected(request.body_limit->message);
  if (rc != CURLE_OK) {
    std::string text = error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(rc));
    return std::unexpected("error sending request for url (" + request.url + "): " + text);
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  transfer.head.status = status;
  return transfer.head;
}

}  // namespace vantrel::updater
