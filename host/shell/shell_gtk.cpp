// The GTK 3 / WebKitGTK side of the shell. Only this file includes the toolkit.
//
// Threads: every GTK, WebKit and JavaScriptCore object here is created, used and released
// on the main thread, the one that runs the event loop. Other threads (the dispatcher's
// workers) reach the window only through `dispatch`, with work that holds plain values:
// a call's reply stays in the main thread's table of pending replies, and what a worker
// gets is the reply's number. Releasing one of those objects on another thread ends a
// debug build at once.

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "shell/automation_gtk.hpp"
#include "shell/bridge_protocol.hpp"
#include "shell/desktop_gtk.hpp"
#include "shell/shell.hpp"
#include "shell/start_address.hpp"

namespace vantrel::shell {
namespace {

using json = nlohmann::ordered_json;

constexpr const char* kBridgeWorld = "vantrel-bridge";
constexpr const char* kBridgeHandler = "vantrelHost";

// Owns one reference of a GObject.
template <typename T>
struct Unref {
  void operator()(T* object) const noexcept {
    if (object != nullptr) g_object_unref(object);
  }
};
template <typename T>
using GRef = std::unique_ptr<T, Unref<T>>;

struct GFreeString {
  void operator()(char* text) const noexcept { g_free(text); }
};

struct GErrorFree {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};

// How long past the time given to the page the host still waits for its answer, so that
// a page that answers on time is heard and one that never answers is not waited for.
constexpr std::chrono::milliseconds kCloseAnswerGrace{1000};

// The thread that connected to the display and runs the event loop.
std::thread::id main_thread;

// Debug builds end the program when a main-thread object is released elsewhere: such a
// release races with the toolkit's own use of it and corrupts its state now and then.
void require_main_thread([[maybe_unused]] const char* what) {
#ifndef NDEBUG
  if (std::this_thread::get_id() != main_thread) {
    std::fprintf(stderr, "vantrel: %s released off the main thread\n", what);
    std::abort();
  }
#endif
}

// Work posted to the main thread, run in the order it was posted.
struct MainQueue {
  std::mutex mutex;
  std::deque<std::function<void()>> jobs;
  bool scheduled = false;
};

MainQueue& main_queue() {
  static MainQueue queue;
  return queue;
}

gboolean drain_main_queue(gpointer) {
  std::deque<std::function<void()>> batch;
  {
    auto& queue = main_queue();
    std::lock_guard lock(queue.mutex);
    batch.swap(queue.jobs);
    queue.scheduled = false;
  }
  for (auto& job : batch) job();
  return G_SOURCE_REMOVE;
}

// A reply that WebKit hands over, with the context its answer is made in. Main thread
// only: made in the message callback, answered and released by work posted to the main
// thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    require_main_thread("a bridge reply");
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const std::string& text) {
    GRef<JSCValue> value(jsc_value_new_string(context_, text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// The state that callbacks and posted work reach; main thread only. Posted work holds it
// weakly, so work that arrives after the window is gone does nothing.
struct WindowState {
  ShellSettings settings;
  std::string invoke_key;
  WebKitWebView* web_view = nullptr;  // owned by the window
  GtkWidget* window = nullptr;
  std::string committed_url;
  std::uint64_t page_generation = 0;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> channel_indexes;
  // Calls not yet answered, by number. The replies live and die here, on the main
  // thread; the completion that a worker runs carries only the number.
  std::unordered_map<std::uint64_t, std::unique_ptr<PendingReply>> pending_replies;
  std::uint64_t next_reply = 0;
};

class GtkShell final : public Shell {
 public:
  int run(ShellSettings settings) override;
  void exit(int code) override;
  void on_exit(std::function<void()> handler) override {
    exit_handlers_.push_back(std::move(handler));
  }
  std::shared_ptr<Desktop> desktop() override { return desktop_; }

 private:
  void end_on_main(int code);
  static void serve_scheme(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  void close_window();
  static void on_page_closed(GObject* view, GAsyncResult* result, gpointer request);
  static gboolean on_close_timeout(gpointer self);
  void send_channel(std::uint64_t generation, std::uint64_t channel, const json& message);

  std::shared_ptr<WindowState> state_;
  std::vector<std::function<void()>> exit_handlers_;
  std::shared_ptr<GtkDesktop> desktop_ = make_gtk_desktop();
  std::atomic<bool> ending_ = false;
  int exit_code_ = 0;
  // Main thread only: the window has been closed and the page is finishing its work.
  bool closing_ = false;
  guint close_timer_ = 0;
};

// What the page's answer to the close needs: the shell, and whether its window state
// still exists when the answer arrives.
struct CloseRequest {
  GtkShell* shell;
  std::weak_ptr<WindowState> state;
};

void GtkShell::exit(int code) {
  dispatch([this, code] { end_on_main(code); });
}

void GtkShell::end_on_main(int code) {
  if (ending_.exchange(true)) return;
  if (close_timer_ != 0) g_source_remove(std::exchange(close_timer_, 0));
  exit_code_ = code;
  for (auto& handler : exit_handlers_) handler();
  gtk_main_quit();
}

gboolean GtkShell::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkShell*>(self)->close_window();
  return TRUE;  // the window is destroyed with the shell, after the loop
}

// Closing the window ends the program with code 0, but not before the page has finished
// the work it registered for the close: the changes it already shows as done are still
// being written. The window goes at once, so nothing new is asked of the page; the page
// runs on in the hidden view and gets `close_wait` for its work, and says what it could
// not finish by then. A page that does not answer at all is given a moment more.
void GtkShell::close_window() {
  if (ending_ || closing_) return;
  auto& state = *state_;
  const auto wait = state.settings.close_wait;
  if (wait <= std::chrono::milliseconds::zero()) return end_on_main(0);
  closing_ = true;
  gtk_widget_hide(state.window);

  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "limitMs", "d", static_cast<double>(wait.count()));
  auto body = closing_call_body();
  auto request = std::make_unique<CloseRequest>(CloseRequest{this, state_});
  // The call takes the floating arguments; the request comes back to on_page_closed.
  webkit_web_view_call_async_javascript_function(
      state.web_view, body.data(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
      nullptr, nullptr, nullptr, &GtkShell::on_page_closed, request.release());
  close_timer_ = g_timeout_add(static_cast<guint>((wait + kCloseAnswerGrace).count()),
                               &GtkShell::on_close_timeout, this);
}

void GtkShell::on_page_closed(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<CloseRequest> request(static_cast<CloseRequest*>(data));
  GError* failure = nullptr;
  GRef<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                             result, &failure));
  std::unique_ptr<GError, GErrorFree> error(failure);
  // An answer after the end (the program was ended some other way meanwhile) changes nothing.
  if (!request->state.lock() || request->shell->ending_) return;
  if (error) {
    std::fprintf(stderr, "vantrel: the page could not finish its work when the window closed: %s\n",
                 error->message);
  } else if (value && jsc_value_is_string(value.get())) {
    std::unique_ptr<char, GFreeString> answer(jsc_value_to_string(value.get()));
    for (const auto& line : closing_report_lines(answer.get()))
      std::fprintf(stderr, "vantrel: %s\n", line.c_str());
  }
  request->shell->end_on_main(0);
}

gboolean GtkShell::on_close_timeout(gpointer self_pointer) {
  auto* self = static_cast<GtkShell*>(self_pointer);
  self->close_timer_ = 0;
  std::fputs(
      "vantrel: the page did not finish its work in time after the window closed; changes it "
      "had not written yet are lost\n",
      stderr);
  self->end_on_main(0);
  return G_SOURCE_REMOVE;
}

void GtkShell::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto& state = *static_cast<GtkShell*>(self)->state_;
  const char* uri = webkit_web_view_get_uri(view);
  state.committed_url = uri != nullptr ? uri : "";
  // A new document: channels of the last one are gone.
  ++state.page_generation;
  state.channel_indexes.clear();
}

void GtkShell::serve_scheme(WebKitURISchemeRequest* request, gpointer self) {
  auto& state = *static_cast<GtkShell*>(self)->state_;
  SchemeResponse answer = state.settings.serve(webkit_uri_scheme_request_get_uri(request));
  GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
  GRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  GRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  if (!answer.content_type.empty())
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers)
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean GtkShell::on_message(WebKitUserContentManager*, JSCValue* value,
                              WebKitScriptMessageReply* reply, gpointer self_pointer) {
  auto* self = static_cast<GtkShell*>(self_pointer);
  auto& state = *self->state_;
  if (!jsc_value_is_string(value)) return FALSE;
  std::unique_ptr<char, GFreeString> text(jsc_value_to_string(value));
  auto call = parse_bridge_call(text.get(), state.invoke_key);
  if (!call) {
    if (call.error() == DropReason::WrongKey) {
      // The keys themselves are never written anywhere.
      std::fputs("vantrel: dropped a bridge message that did not carry the invoke key\n", stderr);
      return FALSE;
    }
    webkit_script_message_reply_return_error_message(reply, "invalid bridge message");
    return TRUE;
  }

  PageCall page_call{state.settings.window.label, state.committed_url, call->command,
                     std::move(call->args)};
  auto number = state.next_reply++;
  state.pending_replies.emplace(
      number, std::make_unique<PendingReply>(reply, jsc_value_get_context(value)));
  std::weak_ptr<WindowState> weak = self->state_;
  auto id = call->id;
  auto settled = std::make_shared<std::atomic<bool>>(false);
  // Runs on whichever thread settles the call and may be released there: it holds only
  // plain values, and the answer goes to the reply on the main thread.
  Reply settle = [weak, number, settled, id](std::expected<json, std::string> result) {
    if (settled->exchange(true)) return;
    dispatch([weak, number, answer_text = reply_text(id, result)] {
      auto window_state = weak.lock();
      if (!window_state) return;
      auto node = window_state->pending_replies.extract(number);
      if (!node.empty()) node.mapped()->answer(answer_text);
    });
  };
  auto generation = state.page_generation;
  ChannelSend channels = [self, weak, generation](std::uint64_t channel, const json& message) {
    dispatch([self, weak, generation, channel, message] {
      if (weak.lock()) self->send_channel(generation, channel, message);
    });
  };
  try {
    state.settings.handle_command(std::move(page_call), std::move(channels), settle);
  } catch (const std::exception& error) {
    // Nothing may leave a toolkit callback as an exception: the call settles instead.
    settle(std::unexpected(std::string(error.what())));
  }
  return TRUE;
}

void GtkShell::send_channel(std::uint64_t generation, std::uint64_t channel, const json& message) {
  auto& state = *state_;
  if (generation != state.page_generation) return;
  auto index = state.channel_indexes[{generation, channel}]++;
  auto script =
      "window.__vantrelChannelMessage(" + json(channel_text(channel, index, message)).dump() + ");";
  webkit_web_view_evaluate_javascript(state.web_view, script.c_str(),
                                      static_cast<gssize>(script.size()), kBridgeWorld, nullptr,
                                      nullptr, nullptr, nullptr);
}

void add_script(WebKitUserContentManager* manager, const std::string& source, const char* world) {
  WebKitUserScript* script =
      world != nullptr
          ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                             nullptr, nullptr)
          : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

int GtkShell::run(ShellSettings settings) {
  state_ = std::make_shared<WindowState>();
  state_->settings = std::move(settings);
  state_->invoke_key = new_invoke_key();
  auto& s = state_->settings;

  std::error_code ignored;
  std::filesystem::create_directories(s.website_data, ignored);
  ::chmod(s.website_data.c_str(), 0700);
  auto data = (s.website_data / "data").string();
  auto cache = (s.website_data / "cache").string();
  GRef<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  GRef<WebKitWebContext> context(
      webkit_web_context_new_with_website_data_manager(data_manager.get()));

  webkit_web_context_register_uri_scheme(context.get(), s.scheme.c_str(), &GtkShell::serve_scheme,
                                         this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  // Secure: the page gets secure-context APIs (crypto.randomUUID). CORS-enabled: module
  // scripts load. Not local: WebKit gives every path of a local scheme an origin of its
  // own, as for files, and then refuses the page's history.pushState to another path, so
  // each move of the client-side router would load the whole page again.
  webkit_security_manager_register_uri_scheme_as_secure(security, s.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, s.scheme.c_str());

  GRef<WebKitUserContentManager> content(webkit_user_content_manager_new());
  add_script(content.get(), isolated_bridge_script(state_->invoke_key), kBridgeWorld);
  add_script(content.get(), std::string(page_bridge_script()), nullptr);
  for (const auto& script : s.page_scripts) add_script(content.get(), script, nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content.get(), kBridgeHandler, kBridgeWorld);
  std::string signal = std::string("script-message-with-reply-received::") + kBridgeHandler;
  g_signal_connect(content.get(), signal.c_str(), G_CALLBACK(&GtkShell::on_message), this);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "user-content-manager", content.get(),
      "is-controlled-by-automation", started_by_driver() ? TRUE : FALSE, nullptr));
  state_->web_view = view;
  hand_view_to_driver(context.get(), view);
  WebKitSettings* view_settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_write_console_messages_to_stdout(view_settings, s.console_to_stdout);
  webkit_settings_set_enable_developer_extras(view_settings, s.developer_tools);
  g_signal_connect(view, "load-changed", G_CALLBACK(&GtkShell::on_load_changed), this);
  // The window takes no drop from other programs: the web view would open a dropped link
  // or file in place of the planner, with no way back. Drags inside the page follow the
  // pointer and need no drop target.
  gtk_drag_dest_unset(GTK_WIDGET(view));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  state_->window = window;
  gtk_window_set_title(GTK_WINDOW(window), s.window.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), s.window.width, s.window.height);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_widget_set_name(window, s.window.label.c_str());
  const auto& icon = s.window.icon;
  if (icon.width > 0 && icon.height > 0 &&
      icon.rgba.size() ==
          static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height) * 4) {
    GBytes* pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    GRef<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8,
                                                     icon.width, icon.height, icon.width * 4));
    g_bytes_unref(pixels);
    gtk_window_set_icon(GTK_WINDOW(window), pixbuf.get());
  }
  // A box, so that a menu bar can go above the web view.
  GtkWidget* content_box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_end(GTK_BOX(content_box), GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), content_box);
  desktop_->attach(s.window.label, GTK_WINDOW(window), GTK_BOX(content_box), view,
                   s.developer_tools);
  g_signal_connect(window, "delete-event", G_CALLBACK(&GtkShell::on_delete), this);

  std::string start = start_address(s.scheme, s.window.url);
  webkit_web_view_load_uri(view, start.c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));

  gtk_main();

  // Callbacks reach `this`; disconnect them before the widgets go, so nothing runs into a
  // shell that is half taken down.
  g_signal_handlers_disconnect_by_data(content.get(), this);
  g_signal_handlers_disconnect_by_data(view, this);
  g_signal_handlers_disconnect_by_data(window, this);
  desktop_->detach();
  gtk_widget_destroy(window);
  // Replies settled while stopping are still queued; give them back. Calls still running
  // on workers find no window state when they settle; their replies go with it, here.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  state_.reset();
  return exit_code_;
}

}  // namespace

void dispatch(std::function<void()> work) {
  auto& queue = main_queue();
  {
    std::lock_guard lock(queue.mutex);
    queue.jobs.push_back(std::move(work));
    if (queue.scheduled) return;
    queue.scheduled = true;
  }
  // Outside the lock: the main loop may run the drain before this call returns.
  g_idle_add_full(G_PRIORITY_DEFAULT, drain_main_queue, nullptr, nullptr);
}

std::expected<std::unique_ptr<Shell>, std::string> Shell::connect() {
  close_remote_inspection();
  if (!gtk_init_check(nullptr, nullptr))
    return std::unexpected(std::string("cannot open the display"));
  main_thread = std::this_thread::get_id();
  return std::unique_ptr<Shell>(new GtkShell);
}

}  // namespace vantrel::shell
