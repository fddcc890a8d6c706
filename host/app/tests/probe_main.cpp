// vantrel-probe: the desktop program with the stand-in page and a page script that
// reports what the page can and cannot do, for the window tests. Never installed.
// It opens links by printing "PROBE-OPEN <address>" instead of starting a browser, and
// serves a page of another origin on 127.0.0.1 for the foreign-page checks.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/desktop.hpp"
#include "assets/embedded.hpp"
#include "embedded_probe_script.hpp"
#include "process/spawn.hpp"

namespace {

// Answers every request with one small page; runs until the process ends.
std::string start_foreign_page_server() {
  int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 ||
      ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 8) != 0)
    return "";
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::thread([listener] {
    const std::string body =
        "<!doctype html><html><head><title>Foreign</title></head>"
        "<body><p>A page of another origin.</p></body></html>";
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    while (true) {
      int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      char buffer[4096];
      std::string request;
      while (request.find("\r\n\r\n") == std::string::npos) {
        auto n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      (void)!::write(client, answer.data(), answer.size());
      ::close(client);
    }
  }).detach();
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/foreign.html";
}

}  // namespace

int main(int argc, char** argv) {
  auto foreign = start_foreign_page_server();
  vantrel::app::DesktopOptions options;
  options.assets = &vantrel::host::assets::fixture_assets();
  options.program = vantrel::process::current_program(argc, argv);
  options.restart_launcher = vantrel::process::spawn_detached;
  options.open_launcher =
      [](const std::filesystem::path& program,
         const std::vector<std::string>& arguments) -> std::expected<void, std::string> {
    std::string line = "PROBE-OPEN " + program.string();
    for (const auto& argument : arguments) line += " " + argument;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return {};
  };
  // "--probe-exit=N": the page only asks the program to end with code N.
  // "--probe-builtins": the page only calls the built-in command families.
  // "--probe-stress=N": the page only fires N calls with many of them in flight.
  // "--probe-drop": the page offers the foreign page's address for a drop and reports
  // where it is when clicked.
  // "--probe-close=write|hang": the page registers work for the window's close: a write a
  // second after it, or work that never ends.
  // "--probe-update=ENDPOINT", "--probe-update-ca=FILE", "--probe-update-pubkey=KEY": the
  // page only checks for an update there, downloads and installs it, then ends (after a
  // failed check it stays, until the window is closed).
  nlohmann::json scenario = {{"exitCode", nullptr}, {"update", false}, {"builtins", false},
                             {"stress", nullptr},   {"drop", false},   {"close", nullptr}};
  nlohmann::ordered_json updater = {{"windows", {{"installMode", "passive"}}}};
  for (const auto& argument : options.program.arguments) {
    auto value = argument.substr(argument.find('=') + 1);
    if (argument.starts_with("--probe-exit=")) scenario["exitCode"] = std::stoi(value);
    if (argument == "--probe-builtins") scenario["builtins"] = true;
    if (argument.starts_with("--probe-stress=")) scenario["stress"] = std::stoi(value);
    if (argument == "--probe-drop") scenario["drop"] = true;
    if (argument.starts_with("--probe-close=")) scenario["close"] = value;
    if (argument.starts_with("--probe-update=")) {
      updater["endpoints"] = {value};
      scenario["update"] = true;
    }
    if (argument.starts_with("--probe-update-ca=")) options.update_ca_file = value;
    if (argument.starts_with("--probe-update-pubkey=")) updater["pubkey"] = value;
  }
  if (scenario["update"]) options.updater_settings = updater;
  options.extra_page_scripts.push_back(
      "(" + std::string(vantrel::host::embedded::probe_script) + ")(" +
      nlohmann::json(foreign).dump() + ", " + scenario.dump() + ", " +
      std::string(vantrel::host::embedded::probe_builtins_script) + ");");
  options.console_to_stdout = true;
  return vantrel::app::run_desktop(std::move(options));
}
