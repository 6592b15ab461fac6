// Test helper for the desktop smoke test: finds a top-level window by its
// title, reports its size, saves a screenshot of it, clicks and types into
// it as a person would (XTest), and asks it to close the way a window
// manager would (WM_DELETE_WINDOW).
//   x11_window_probe wait TITLE SECONDS   -> prints "WIDTHxHEIGHT"
//   x11_window_probe screenshot TITLE FILE.png
//   x11_window_probe count-pixels TITLE RMIN RMAX GMIN GMAX BMIN BMAX [X Y W H]
//                                           -> prints how many pixels (of the window,
//                                              or of the rectangle) fall in the box
//   x11_window_probe click TITLE X Y      (inside the window)
//   x11_window_probe type TITLE TEXT      (printable ASCII; "\n" presses Return)
//   x11_window_probe close TITLE
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

std::string window_title(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

Window find_window(Display* display, Window parent, std::string_view title) {
  Window root, up, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
        window_title(display, children[i]) == title)
      found = children[i];
    else
      found = find_window(display, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

// The application makes and drops short-lived windows while it starts; one
// that vanishes between listing and reading it is simply not the one looked
// for, not a reason for Xlib's default handler to end the probe.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

int fail(const char* message) {
  std::fprintf(stderr, "x11_window_probe: %s\n", message);
  return 1;
}

int screenshot(Display* display, Window window, const char* file) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return fail("the window is gone");
  XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return fail("cannot read the window's pixels");
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, a.width, a.height);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      guchar* out = pixels + y * stride + x * 3;
      out[0] = (p & image->red_mask) >> 16;
      out[1] = (p & image->green_mask) >> 8;
      out[2] = p & image->blue_mask;
    }
  }
  XDestroyImage(image);
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(pixbuf, file, "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) return fail(error->message);
  return 0;
}

int count_pixels(Display* display, Window window, char** bounds, char** rectangle) {
  int box[6];
  for (int i = 0; i < 6; ++i) box[i] = std::atoi(bounds[i]);
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return fail("the window is gone");
  int area[4] = {0, 0, a.width, a.height};
  if (rectangle)
    for (int i = 0; i < 4; ++i) area[i] = std::atoi(rectangle[i]);
  if (area[0] < 0 || area[1] < 0 || area[2] <= 0 || area[3] <= 0 || area[0] + area[2] > a.width ||
      area[1] + area[3] > a.height)
    return fail("the rectangle is not inside the window");
  XImage* image = XGetImage(display, window, area[0], area[1], area[2], area[3], AllPlanes, ZPixmap);
  if (!image) return fail("cannot read the window's pixels");
  long count = 0;
  for (int y = 0; y < area[3]; ++y) {
    for (int x = 0; x < area[2]; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      const int rgb[3] = {static_cast<int>((p & image->red_mask) >> 16), static_cast<int>((p & image->green_mask) >> 8),
                          static_cast<int>(p & image->blue_mask)};
      bool inside = true;
      for (int c = 0; c < 3; ++c) inside = inside && rgb[c] >= box[2 * c] && rgb[c] <= box[2 * c + 1];
      count += inside;
    }
  }
  XDestroyImage(image);
  std::printf("%ld\n", count);
  return 0;
}

int click(Display* display, Window window, int x, int y) {
  int screen_x, screen_y;
  Window child;
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &screen_x, &screen_y, &child))
    return fail("the window is gone");
  XTestFakeMotionEvent(display, -1, screen_x, screen_y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  return 0;
}

// Presses and releases one key, with Shift when the character needs it.
void press(Display* display, KeySym symbol) {
  KeyCode code = XKeysymToKeycode(display, symbol);
  const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XFlush(display);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Keys go where the pointer is, as there is no window manager to give focus.
int type(Display* display, std::string_view text) {
  for (const char c : text) {
    if (c == '\n')
      press(display, XK_Return);
    else if (c >= ' ' && c <= '~')
      press(display, static_cast<KeySym>(c));  // printable ASCII keysyms equal their codes
    else
      return fail("only printable ASCII and line feeds can be typed");
  }
  // The web view handles input on another process; give it time to take
  // the last keys before whatever comes next (a click elsewhere) arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: x11_window_probe wait|screenshot|close TITLE [ARG]");
  const std::string_view action = argv[1];
  const char* title = argv[2];
  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the display");
  XSetErrorHandler(ignore_x_error);
  const Window root = DefaultRootWindow(display);

  const double seconds = action == "wait" && argc > 3 ? std::atof(argv[3]) : 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Window window = find_window(display, root, title);
  while (!window && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = find_window(display, root, title);
  }
  if (!window) return fail("no window with that title");

  int status = 0;
  if (action == "wait") {
    XWindowAttributes a;
    if (XGetWindowAttributes(display, window, &a))
      std::printf("%dx%d\n", a.width, a.height);
    else
      status = fail("the window is gone");
  } else if (action == "screenshot" && argc > 3) {
    status = screenshot(display, window, argv[3]);
  } else if (action == "count-pixels" && argc > 8) {
    status = count_pixels(display, window, argv + 3, argc > 12 ? argv + 9 : nullptr);
  } else if (action == "click" && argc > 4) {
    status = click(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
  } else if (action == "type" && argc > 3) {
    std::string text = argv[3];
    for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
    status = type(display, text);
  } else if (action == "close") {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
  } else {
    status = fail("unknown action");
  }
  XCloseDisplay(display);
  return status;
}
