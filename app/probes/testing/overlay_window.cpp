// Opens one window with the traits named on the command line and keeps it
// open until killed: the tests' stand-in for an answer overlay, built under
// a name that says nothing about what it is. It never sets _NET_WM_PID, as
// a tool that hides would not.
//
//   clock-applet [--above] [--click-through] [--argb] [--skip-taskbar]
//                [--override-redirect] [--dock] [--opacity FRACTION] [--title TEXT]
//                [--geometry WxH+X+Y]
//
// Prints "mapped" and the window's id once the window is viewable.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
  bool above = false, click_through = false, argb = false, skip_taskbar = false, override_redirect = false,
       dock = false;
  double opacity = 1.0;
  std::string title = "Clock";
  unsigned width = 400, height = 300;
  int x = 100, y = 100;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--above")
      o.above = true;
    else if (a == "--click-through")
      o.click_through = true;
    else if (a == "--argb")
      o.argb = true;
    else if (a == "--skip-taskbar")
      o.skip_taskbar = true;
    else if (a == "--override-redirect")
      o.override_redirect = true;
    else if (a == "--dock")
      o.dock = true;
    else if (a == "--opacity" && has_value)
      o.opacity = std::atof(argv[++i]);
    else if (a == "--title" && has_value)
      o.title = argv[++i];
    else if (a == "--geometry" && has_value)
      std::sscanf(argv[++i], "%ux%u+%d+%d", &o.width, &o.height, &o.x, &o.y);
    else {
      std::fprintf(stderr, "clock-applet: unknown argument %s\n", a.c_str());
      std::exit(2);
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "clock-applet: no display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  XVisualInfo visual{};
  visual.visual = DefaultVisual(display, screen);
  visual.depth = DefaultDepth(display, screen);
  if (o.argb && !XMatchVisualInfo(display, screen, 32, TrueColor, &visual)) {
    std::fprintf(stderr, "clock-applet: no 32-bit visual\n");
    return 1;
  }
  XSetWindowAttributes attributes{};
  attributes.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
  attributes.border_pixel = 0;
  attributes.background_pixel = 0;
  attributes.override_redirect = o.override_redirect;
  attributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, root, o.x, o.y, o.width, o.height, 0, visual.depth, InputOutput, visual.visual,
                    CWColormap | CWBorderPixel | CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
  XStoreName(display, window, o.title.c_str());
  XSizeHints where{};
  where.flags = USPosition | USSize;
  where.x = o.x, where.y = o.y, where.width = static_cast<int>(o.width), where.height = static_cast<int>(o.height);
  XSetWMNormalHints(display, window, &where);
  XClassHint hint{const_cast<char*>("clock-applet"), const_cast<char*>("Clock-applet")};
  XSetClassHint(display, window, &hint);

  // Set before mapping: a window manager takes a new window's first state
  // from the property.
  std::vector<Atom> state;
  if (o.above) state.push_back(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
  if (o.skip_taskbar) {
    state.push_back(XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
    state.push_back(XInternAtom(display, "_NET_WM_STATE_SKIP_PAGER", False));
  }
  if (!state.empty())
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state.data()), static_cast<int>(state.size()));
  if (o.dock) {
    Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dock), 1);
  }
  if (o.opacity < 1.0) {
    const unsigned long opacity = static_cast<unsigned long>(o.opacity * 0xFFFFFFFFul);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&opacity), 1);
  }
  if (o.click_through) XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);

  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  XSync(display, False);
  std::printf("mapped %lu\n", window);
  std::fflush(stdout);
  for (XEvent event;;) XNextEvent(display, &event);
}
