// The floor for the desktop start-up bench: the least any program on GTK 3
// and WebKitGTK 4.1 pays to show a page. One 800x600 window, one line of
// text, default settings. Its page reports its first paint the same way the
// application's probe does (two animation frames after the content is in the
// document), so the two figures compare like with like:
//   first-paint <microseconds since the epoch> <the page's marks, JSON>   on stderr
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>

static const char kPage[] =
    "<!doctype html><meta charset=utf-8><h1 id=floor>Tavrel</h1>"
    "<script>requestAnimationFrame(() => requestAnimationFrame(() =>"
    " window.webkit.messageHandlers.firstPaint.postMessage(JSON.stringify({"
    " navigation: performance.timeOrigin, painted: performance.timeOrigin + performance.now() }))));</script>";

static void on_first_paint(WebKitUserContentManager* content, WebKitJavascriptResult* result, gpointer data) {
  (void)content;
  (void)data;
  const long long now = g_get_real_time();
  char* marks = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  fprintf(stderr, "first-paint %lld %s\n", now, marks);
  g_free(marks);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::firstPaint", G_CALLBACK(on_first_paint), NULL);
  webkit_user_content_manager_register_script_message_handler(content, "firstPaint");

  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
