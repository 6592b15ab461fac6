// tavrel-devhost: development and tests only. Serves the built-in interface
// on a loopback port with the same content security policy, and answers the
// page's command calls over HTTP with the desktop app's own dispatcher, so
// the interface can be driven in an ordinary browser.
#include <glib-unix.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/bridge/command_table.h"
#include "app/bridge/page_channel.h"
#include "app/host/asset_server.h"

using namespace tavrel;

namespace {

constexpr const char* kUsage =
    "usage: tavrel-devhost [--port N]\n"
    "  Serves the built-in interface on http://127.0.0.1:N/ (N = 0 picks a free port,\n"
    "  the default) and answers command calls at POST /__bridge from the page it served.\n";

struct DevHost {
  bridge::Dispatcher dispatcher{bridge::command_table()};
  host::AssetCatalog assets = host::AssetCatalog::embedded();
  std::string token = bridge::new_page_token();
  std::string script = "<script>" + bridge::page_bootstrap_script(token, "http") + "</script>";
  unsigned port = 0;
};

void reply(SoupServerMessage* message, int status, std::string_view type, std::string_view body) {
  soup_server_message_set_status(message, status, nullptr);
  soup_server_message_set_response(message, std::string(type).c_str(), SOUP_MEMORY_COPY, body.data(), body.size());
}

// A page on another host name that resolves to loopback must not be able to
// read the token from our index page.
bool is_loopback_host(SoupServerMessage* message, unsigned port) {
  const char* host = soup_message_headers_get_one(soup_server_message_get_request_headers(message), "Host");
  const std::string suffix = ":" + std::to_string(port);
  return host && (host == "127.0.0.1" + suffix || host == "localhost" + suffix);
}

void answer_call(DevHost& dev, SoupServerMessage* message) {
  SoupMessageBody* body = soup_server_message_get_request_body(message);
  GBytes* bytes = soup_message_body_flatten(body);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  auto call = bridge::parse_page_call(std::string_view(data ? data : "", size), dev.token);
  g_bytes_unref(bytes);
  if (!call) {
    reply(message, 403, "application/json", bridge::Answer::failure(call.error()).to_json().dump());
    return;
  }
  soup_server_message_pause(message);
  g_object_ref(message);
  dev.dispatcher.dispatch(call.value().command, std::move(call.value().args), [message](bridge::Answer answer) {
    struct Pending {
      SoupServerMessage* message;
      std::string json;
    };
    auto* pending = new Pending{message, answer.to_page_text()};
    // Queued for the main loop, never run on the answering thread: once the
    // loop has ended, the server is no longer there to answer through.
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* p = static_cast<Pending*>(data);
          reply(p->message, 200, "application/json", p->json);
          soup_server_message_unpause(p->message);
          g_object_unref(p->message);
          delete p;
          return G_SOURCE_REMOVE;
        },
        pending);
  });
}

void serve_file(DevHost& dev, SoupServerMessage* message, const char* path) {
  host::AssetResponse asset = host::serve_asset(dev.assets, path);
  if (asset.status == 200 && asset.content_type.starts_with("text/html")) {
    const size_t head = asset.body.find("<head>");
    asset.body.insert(head == std::string::npos ? 0 : head + 6, dev.script);
  }
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
  for (const auto& [name, value] : asset.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
  reply(message, asset.status, asset.content_type, asset.body);
}

void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer user_data) {
  auto& dev = *static_cast<DevHost*>(user_data);
  const std::string_view method = soup_server_message_get_method(message);
  if (!is_loopback_host(message, dev.port)) {
    reply(message, 421, "text/plain", "Misdirected request\n");
  } else if (std::string_view(path) == "/__bridge") {
    if (method == "POST")
      answer_call(dev, message);
    else
      reply(message, 405, "text/plain", "Method not allowed\n");
  } else if (method == "GET" || method == "HEAD") {
    serve_file(dev, message, path);
  } else {
    reply(message, 405, "text/plain", "Method not allowed\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  unsigned port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--port" && i + 1 < argc) {
      port = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }

  DevHost dev;
  SoupServer* server = soup_server_new("server-header", "tavrel-devhost", nullptr);
  soup_server_add_handler(server, nullptr, handle, &dev, nullptr);
  GError* error = nullptr;
  if (!soup_server_listen_local(server, port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
    std::fprintf(stderr, "tavrel-devhost: cannot listen on 127.0.0.1:%u: %s\n", port, error->message);
    return 1;
  }
  GSList* uris = soup_server_get_uris(server);
  dev.port = static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::printf("tavrel-devhost: serving http://127.0.0.1:%u/\n", dev.port);
  std::fflush(stdout);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto quit = [](gpointer l) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_REMOVE;
  };
  g_unix_signal_add(SIGINT, quit, loop);
  g_unix_signal_add(SIGTERM, quit, loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_object_unref(server);
  return 0;
}
