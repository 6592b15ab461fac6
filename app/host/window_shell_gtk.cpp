// The window shell on Linux: GTK 3 with WebKitGTK. The interface is served
// from memory through the "tavrel" URI scheme, and page calls arrive through
// a script message handler that answers with a promise.
#define G_LOG_DOMAIN "tavrel"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bridge/page_channel.h"
#include "app/host/asset_server.h"
#include "app/host/external_link.h"
#include "app/host/window_shell.h"

namespace tavrel::host {
namespace {

constexpr const char* kScheme = "tavrel";
constexpr const char* kOrigin = "tavrel://localhost/";
constexpr const char* kMessageHandler = "tavrel";

// One page call waiting for its answer; replies must be made on the main thread.
struct PendingReply {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string command;
  std::string answer;
};

// For bench/desktop_start: with TAVREL_FIRST_PAINT_PROBE set, the page
// reports the landing screen's first paint (two animation frames after its
// logo is decoded, the frame that shows it having been drawn by then), with
// the wall-clock times of the steps before it, and the host writes them on
// stderr. Off, it costs nothing.
constexpr const char* kFirstPaintProbe = R"js((() => {
  const now = () => performance.timeOrigin + performance.now();
  const marks = { navigation: performance.timeOrigin };
  const report = () => requestAnimationFrame(() => requestAnimationFrame(() => {
    marks.painted = now();
    const [entry] = performance.getEntriesByType('navigation');
    if (entry) {
      marks.response = performance.timeOrigin + entry.responseEnd;
      marks.parsed = performance.timeOrigin + entry.domContentLoadedEventEnd;
    }
    window.webkit.messageHandlers.firstPaint.postMessage(JSON.stringify(marks));
  }));
  const observer = new MutationObserver(() => watch());
  const watch = () => {
    const logo = document.querySelector('img[src^="/logo"]');
    if (!logo) return false;
    observer.disconnect();
    marks.mounted = now();
    if (logo.complete) marks.loaded = marks.mounted;
    else logo.addEventListener('load', () => { marks.loaded = now(); }, { once: true });
    logo.decode().finally(() => { marks.decoded = now(); report(); });
    return true;
  };
  if (!watch()) observer.observe(document, { childList: true, subtree: true });
})();)js";

void on_first_paint(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  const long long now = g_get_real_time();
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* marks = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::fprintf(stderr, "first-paint %lld %s\n", now, marks ? marks : "{}");
  g_free(marks);
}

void install_first_paint_probe(WebKitUserContentManager* content, const char* const* allow_list) {
  if (!std::getenv("TAVREL_FIRST_PAINT_PROBE")) return;
  g_signal_connect(content, "script-message-received::firstPaint", G_CALLBACK(on_first_paint), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "firstPaint");
  WebKitUserScript* probe = webkit_user_script_new(kFirstPaintProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, allow_list, nullptr);
  webkit_user_content_manager_add_script(content, probe);
  webkit_user_script_unref(probe);
}

// Settings for an application, not a browser (bench/desktop_start measures
// each; bench/RESULTS.md has the figures). Compositing on the GPU is off: the
// interface is forms and lists, calls open in the browser, and the
// compositor's GL context (llvmpipe where there is no GPU) costs memory and
// most of the first frame's time. The document-viewer cache model keeps no memory cache or
// back-forward pages: every file comes from memory in this process, and the
// interface never returns to an earlier document.
void configure_for_an_app(WebKitWebContext* context, WebKitWebView* view) {
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

gboolean deliver_reply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  // Developers see the traffic with G_MESSAGES_DEBUG=tavrel.
  g_debug("command %s answered: %.60s", pending->command.c_str(), pending->answer.c_str());
  JSCValue* value = jsc_value_new_string(pending->context, pending->answer.c_str());
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
  return G_SOURCE_REMOVE;
}

class GtkWindowShell final : public WindowShell {
 public:
  void set_command_handler(const bridge::Dispatcher& dispatcher) override { dispatcher_ = &dispatcher; }

  Status build(const AppContext& context) override {
    if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
    assets_.emplace(context.assets);
    token_ = bridge::new_page_token();

    WebKitWebContext* web_context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(web_context, kScheme, &GtkWindowShell::on_scheme_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

    const WindowConfig& config = context.config.main_window;
    const std::string page_origin =
        context.config.dev_interface_url.empty() ? std::string(kOrigin) : context.config.dev_interface_url;
    const std::string page_url = page_origin + config.page;

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-with-reply-received::tavrel", G_CALLBACK(&GtkWindowShell::on_page_call),
                     this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kMessageHandler, nullptr);
    // The token goes to our own top-level page only, never to embedded frames.
    const std::string allowed = page_origin + "*";
    const char* allow_list[] = {allowed.c_str(), nullptr};
    const std::string bootstrap = bridge::page_bootstrap_script(token_, "webkit");
    WebKitUserScript* script = webkit_user_script_new(bootstrap.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    install_first_paint_probe(content, allow_list);

    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    g_object_unref(content);
    configure_for_an_app(web_context, WEBKIT_WEB_VIEW(view));

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window_, config.label.c_str());
    gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), config.width, config.height);
    gtk_container_add(GTK_CONTAINER(window_), view);
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    g_signal_connect(view, "load-changed", G_CALLBACK(&GtkWindowShell::on_load_changed), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkWindowShell::on_decide_policy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(&GtkWindowShell::on_create), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), page_url.c_str());
    gtk_widget_show_all(window_);
    gtk_window_present(GTK_WINDOW(window_));
    return Done{};
  }

  Status run() override {
    gtk_main();
    return Done{};
  }

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    const auto* shell = static_cast<GtkWindowShell*>(self);
    AssetResponse asset = serve_asset(*shell->assets_, webkit_uri_scheme_request_get_path(request));

    GBytes* bytes = g_bytes_new(asset.body.data(), asset.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(asset.body.size()));
    webkit_uri_scheme_response_set_status(response, asset.status, nullptr);
    const std::string mime = asset.content_type.substr(0, asset.content_type.find(';'));
    webkit_uri_scheme_response_set_content_type(response, mime.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", asset.content_type.c_str());
    for (const auto& [name, value] : asset.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) g_debug("page loaded: %s", webkit_web_view_get_uri(view));
  }

  // A link with target=_blank asks here first; declining it means no window
  // is created for it.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    open_in_browser(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  // window.open() (from the page or a frame it embeds) asks for a new view;
  // none is made: the window holds the interface and nothing else.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    open_in_browser(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    return nullptr;
  }

  static void open_in_browser(const char* uri) {
    const auto address = browser_address(uri ? uri : "");
    if (!address) {
      g_message("not opening a new window for a non-web address");
      return;
    }
    g_app_info_launch_default_for_uri_async(address->c_str(), nullptr, nullptr, &GtkWindowShell::on_browser_opened,
                                            nullptr);
  }

  static void on_browser_opened(GObject*, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
      g_warning("the default browser did not open: %s", error->message);
      g_error_free(error);
    }
  }

  static gboolean on_page_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self) {
    const auto* shell = static_cast<GtkWindowShell*>(self);
    auto* pending = new PendingReply{
        webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))), {}, {}};
    // The web view is the main thread's alone: answers from other threads
    // are queued for its loop, never run where they arrive (as
    // g_main_context_invoke would once the loop has ended).
    auto respond = [pending](bridge::Answer answer) {
      pending->answer = answer.to_page_text();
      if (g_main_context_is_owner(g_main_context_default()))
        deliver_reply(pending);
      else
        g_idle_add(deliver_reply, pending);
    };

    gchar* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
    auto call = bridge::parse_page_call(text ? text : "", shell->token_);
    g_free(text);
    if (!call) {
      respond(bridge::Answer::failure(call.error()));
    } else {
      pending->command = call.value().command;
      shell->dispatcher_->dispatch(call.value().command, std::move(call.value().args), respond);
    }
    return TRUE;
  }

  const bridge::Dispatcher* dispatcher_ = nullptr;
  std::optional<AssetCatalog> assets_;
  std::string token_;
  GtkWidget* window_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowShell> WindowShell::create() { return std::make_unique<GtkWindowShell>(); }

}  // namespace tavrel::host
