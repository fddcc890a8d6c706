#include "app/desktop.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "assets/serve.hpp"
#include "builtin/families.hpp"
#include "config/app_context.hpp"
#include "dispatch/dispatcher.hpp"
#include "migrations/migrations.hpp"
#include "opener/link_opener.hpp"
#include "plugins/sql/bridge.hpp"
#include "process/plugin.hpp"
#include "shell/shell.hpp"
#include "updater/plugin.hpp"
#include "vantrel/data_folder.hpp"

namespace vantrel::app {
namespace {

using host::dispatch::Json;

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return kStartupFailure;
}

// Hands channel messages of the dispatcher to the page that made the call.
class PageChannels final : public host::dispatch::ChannelSink {
 public:
  explicit PageChannels(shell::ChannelSend send) : send_(std::move(send)) {}
  void send(std::uint64_t channel_id, const Json& message) override { send_(channel_id, message); }

 private:
  shell::ChannelSend send_;
};

shell::SchemeResponse to_scheme_response(host::assets::Response response) {
  shell::SchemeResponse answer;
  answer.status = response.status;
  answer.body.assign(response.body.begin(), response.body.end());
  for (auto& [name, value] : response.headers) {
    if (name == "Content-Type") {
      answer.content_type = value;
    } else {
      answer.headers.emplace_back(std::move(name), std::move(value));
    }
  }
  return answer;
}

// The program's exit, reachable before the window exists (the services are made first).
// Worker threads read it while the main thread sets and clears it.
struct ExitSwitch {
  std::atomic<shell::Shell*> shell = nullptr;
  void operator()(int code) const {
    if (auto* target = shell.load()) target->exit(code);
  }
};

}  // namespace

int run_desktop(DesktopOptions options) {
  // 1. The migration list of the local database.
  auto migrations = host::local_db_migrations();

  // 2.-6. The host services, in the order in which they are set up.
  auto exit_switch = std::make_shared<ExitSwitch>();
  auto exit_program = [exit_switch](int code) { (*exit_switch)(code); };
  std::vector<host::dispatch::Plugin> plugins;

  auto control = std::make_shared<process::ProcessControl>(options.program,
                                                           options.restart_launcher, exit_program);
  plugins.push_back(process::make_plugin(control));

  // Every host-held object's id, the updater's included, comes from one table.
  auto resources = std::make_shared<builtin::ResourceTable>();
  auto updater_slot = std::make_shared<updater::UpdaterSlot>();
  updater_slot->next_id = [resources] { return resources->next_id(); };
  updater::UpdaterEnvironment environment;
  environment.platform = updater::build_platform();
  environment.hand_over.own_arguments = options.program.arguments;
  if (const char* root = std::getenv("SYSTEMROOT")) environment.hand_over.system_root = root;
  environment.hand_over.launcher = options.installer_launcher;
  environment.hand_over.exit_program = [exit_program] { exit_program(0); };

  host::sql::BridgeOptions sql_options;
  sql_options.data_folder = [] { return vantrel::app_data_folder(); };
  // Closing the window waits for the page's pending writes. A write that meets a lock
  // held by another program waits up to the busy time-out and then fails; the margin
  // lets the writes queued behind it run once the lock is gone.
  const auto close_wait =
      std::chrono::milliseconds(sql_options.pool.busy_timeout_ms) + std::chrono::seconds(1);
  auto sql_bridge = std::make_shared<host::sql::Bridge>(std::move(sql_options));
  sql_bridge->add_migrations("sqlite:vantrel.db", migrations);

  // 7. The application context, built on its own thread with an 8 MiB stack.
  auto context = host::config::generate_context_on_thread(*options.assets);
  if (!context) {
    if (context.error().starts_with("unable to create thread")) return fail(context.error());
    return fail("the generated application context failed during its creation: " + context.error());
  }
  if (!options.updater_settings.is_null())
    context->config.plugins["updater"] = options.updater_settings;
  environment.ca_file = options.update_ca_file;
  environment.current_version = context->config.version;
  environment.product_name = context->config.product_name;
  plugins.push_back(updater::make_plugin(std::move(environment), updater_slot));
  plugins.push_back(host::sql::make_plugin(sql_bridge));
  plugins.push_back(opener::make_plugin(options.open_launcher));
  // The shell's built-in families. Closing an id releases what the table or the updater
  // keeps for the window.
  plugins.push_back(builtin::make_resources_plugin(
      resources, [updater_slot](const std::string& window, std::uint64_t id) {
        return updater_slot->updater && updater_slot->updater->close(window, id);
      }));
  plugins.push_back(builtin::make_app_plugin(
      {context->config.product_name, context->config.identifier, context->config.version}));
  plugins.push_back(builtin::make_event_plugin(std::make_shared<builtin::EventHub>()));
  plugins.push_back(builtin::make_path_plugin(builtin::process_folder_environment()));

  if (context->config.windows.empty()) return fail("the configuration has no window");
  const auto& window = context->config.windows.front();

  // 8. The shell: the services are set up on the main thread before the window exists.
  auto connected = shell::Shell::connect();
  if (!connected) return fail("error while running vantrel application: " + connected.error());
  std::unique_ptr<shell::Shell> window_shell = std::move(*connected);
  exit_switch->shell = window_shell.get();

  host::dispatch::Dispatcher dispatcher(
      {context->authority, {std::string(host::config::app_origin)}, 8});
  auto desktop = window_shell->desktop();
  plugins.push_back(builtin::make_window_plugin(desktop));
  plugins.push_back(builtin::make_webview_plugin(desktop));
  plugins.push_back(builtin::make_image_plugin(resources));
  plugins.push_back(builtin::make_menu_plugin(resources, desktop));
  plugins.push_back(builtin::make_tray_plugin(resources, desktop));
  for (auto& plugin : plugins) dispatcher.add_plugin(std::move(plugin));
  if (auto set_up = dispatcher.set_up_plugins(context->config.plugins); !set_up)
    return fail("error while running vantrel application: " + set_up.error());
  window_shell->on_exit([&dispatcher] { dispatcher.run_exit_handlers(); });

  auto data_folder = vantrel::app_data_folder();
  if (!data_folder) return fail("No App config path was found!");

  shell::ShellSettings settings;
  settings.scheme = "vantrel";
  const auto& icon = context->default_window_icon;
  settings.window = {window.label,
                     window.title,
                     window.url,
                     static_cast<int>(window.width),
                     static_cast<int>(window.height),
                     {static_cast<int>(icon.width), static_cast<int>(icon.height),
                      std::vector<unsigned char>(icon.rgba.begin(), icon.rgba.end())}};
  settings.website_data = *data_folder / "webview";
  const auto* assets = options.assets;
  settings.serve = [assets](const std::string& url) {
    return to_scheme_response(host::assets::serve(
        *assets, url, host::config::app_origin,
        [](host::assets::LogLevel level, std::string_view line) {
          if (level == host::assets::LogLevel::error)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }));
  };
  settings.page_scripts.emplace_back(opener::click_script());
  for (auto& script : options.extra_page_scripts)
    settings.page_scripts.push_back(std::move(script));
  settings.console_to_stdout = options.console_to_stdout;
  settings.close_wait = close_wait;
#ifdef NDEBUG
  settings.developer_tools = false;
#else
  settings.developer_tools = true;
#endif
  settings.handle_command = [&dispatcher](shell::PageCall call, shell::ChannelSend channels,
                                          shell::Reply reply) {
    dispatcher.invoke(
        call.command, {call.window_label, call.page_url}, std::move(call.args),
        std::make_shared<PageChannels>(std::move(channels)),
        [reply = std::move(reply)](host::dispatch::Outcome outcome) { reply(std::move(outcome)); });
  };
  int code = window_shell->run(std::move(settings));
  exit_switch->shell = nullptr;
  return code;
}

}  // namespace vantrel::app
