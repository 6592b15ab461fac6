// X11: the top-level windows of the display, read on a connection of the
// probe's own. Owners come from the X-Resource extension, the server's own
// record of each client's process, so a window cannot lie about whose it
// is; _NET_WM_PID is the fallback where the server does not know (a client
// connected over the network).
//
// Every fact costs a round trip to the server, so the facts only the overlay
// rule reads (input shape, opacity, title, owner) are read only for windows
// kept above the others: the rest can never be an overlay.
#include "app/probes/window_facts.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

// Last: Xlib defines Status and Bool as macros, and its internals (for the
// X-Resource requests, which have no library here) min and max.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/XResproto.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#undef min
#undef max

namespace tavrel::probes {
namespace {

// A window that vanishes between two requests is normal; Xlib's default
// handler would end the process over it. Errors on the probe's displays are
// dropped (each call reports its failure by its return value); others go
// to whichever handler was there before.
std::mutex g_displays_mutex;
std::set<Display*> g_displays;
XErrorHandler g_previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  {
    std::lock_guard lock(g_displays_mutex);
    if (g_displays.contains(display)) return 0;
  }
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}

void watch_errors_of(Display* display) {
  std::lock_guard lock(g_displays_mutex);
  if (g_displays.empty()) {
    XErrorHandler previous = XSetErrorHandler(on_x_error);
    if (previous != on_x_error) g_previous_handler = previous;
  }
  g_displays.insert(display);
}

void forget_errors_of(Display* display) {
  std::lock_guard lock(g_displays_mutex);
  g_displays.erase(display);
}

class Blind final : public WindowProbe {
 public:
  explicit Blind(std::string reason) : reason_(std::move(reason)) {}
  Result<DisplayFacts> read() override {
    DisplayFacts facts;
    facts.limited = reason_;
    return facts;
  }

 private:
  std::string reason_;
};

struct Atoms {
  Atom net_client_list, net_wm_state, above, skip_taskbar, skip_pager, opacity, net_wm_pid, net_wm_name, utf8_string,
      wm_state, window_type, type_dock, type_notification;
};

// One property's items; empty when absent or of another format.
template <class Item>
std::vector<Item> property(Display* display, Window window, Atom name, Atom type, int format) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Item> items;
  if (XGetWindowProperty(display, window, name, 0, 1 << 16, False, type, &actual_type, &actual_format, &count, &after,
                         &data) != Success)
    return items;
  if (data && actual_format == format) {
    if constexpr (std::is_same_v<Item, char>)
      items.assign(reinterpret_cast<char*>(data), reinterpret_cast<char*>(data) + count);
    else  // Xlib hands 32-bit items over as longs
      for (unsigned long i = 0; i < count; ++i) items.push_back(static_cast<Item>(reinterpret_cast<long*>(data)[i]));
  }
  if (data) XFree(data);
  return items;
}

struct MapAndManagement {
  bool viewable = false;
  bool override_redirect = false;
};

// GetWindowAttributes alone: XGetWindowAttributes asks for the geometry too,
// a second round trip every window would pay for facts only an overlay
// candidate needs.
std::optional<MapAndManagement> map_and_management(Display* display, Window w) {
  Display* dpy = display;  // the name Xlib's request macros use
  LockDisplay(dpy);
  xResourceReq* req;
  GetResReq(GetWindowAttributes, w, req);
  xGetWindowAttributesReply reply;
  const bool ok =
      _XReply(dpy, reinterpret_cast<xReply*>(&reply), (SIZEOF(xGetWindowAttributesReply) - SIZEOF(xReply)) >> 2, xTrue);
  UnlockDisplay(dpy);
  SyncHandle();
  if (!ok) return std::nullopt;  // gone since the listing
  return MapAndManagement{reply.mapState == IsViewable, reply.override != 0};
}

// The client's process ids by the base of its resource ids, from the
// server: two round trips, however many windows.
class ServerOwners {
 public:
  explicit ServerOwners(Display* display) : display_(display) {
    int event = 0, error = 0;
    if (!XQueryExtension(display, XRES_NAME, &opcode_, &event, &error)) return;
    available_ = version_at_least_1_2();
  }

  bool available() const { return available_; }

  std::map<Window, pid_t> pids_of(const std::vector<Window>& windows) const {
    std::map<Window, pid_t> pids;
    if (!available_ || windows.empty()) return pids;
    const auto clients = query_clients();
    std::map<CARD32, std::vector<Window>> by_base;
    for (Window w : windows)
      for (const auto& [base, mask] : clients)
        if ((w & ~static_cast<Window>(mask)) == base) {
          by_base[base].push_back(w);
          break;
        }
    for (const auto& [base, pid] : query_pids(by_base))
      for (Window w : by_base[base]) pids[w] = pid;
    return pids;
  }

 private:
  bool version_at_least_1_2() const {
    Display* dpy = display_;  // the name Xlib's request macros use
    LockDisplay(display_);
    xXResQueryVersionReq* req;
    GetReq(XResQueryVersion, req);
    req->reqType = static_cast<CARD8>(opcode_);
    req->XResReqType = X_XResQueryVersion;
    req->client_major = 1;
    req->client_minor = 2;
    xXResQueryVersionReply reply;
    const bool ok = _XReply(display_, reinterpret_cast<xReply*>(&reply), 0, xTrue);
    UnlockDisplay(display_);
    SyncHandle();
    return ok && (reply.server_major > 1 || (reply.server_major == 1 && reply.server_minor >= 2));
  }

  std::vector<std::pair<CARD32, CARD32>> query_clients() const {
    Display* dpy = display_;  // the name Xlib's request macros use
    std::vector<std::pair<CARD32, CARD32>> clients;
    LockDisplay(display_);
    xXResQueryClientsReq* req;
    GetReq(XResQueryClients, req);
    req->reqType = static_cast<CARD8>(opcode_);
    req->XResReqType = X_XResQueryClients;
    xXResQueryClientsReply reply;
    if (_XReply(display_, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
      for (CARD32 i = 0; i < reply.num_clients; ++i) {
        xXResClient client;
        _XRead(display_, reinterpret_cast<char*>(&client), sz_xXResClient);
        clients.emplace_back(client.resource_base, client.resource_mask);
      }
    }
    UnlockDisplay(display_);
    SyncHandle();
    return clients;
  }

  std::map<CARD32, pid_t> query_pids(const std::map<CARD32, std::vector<Window>>& by_base) const {
    Display* dpy = display_;  // the name Xlib's request macros use
    std::map<CARD32, pid_t> pids;
    if (by_base.empty()) return pids;
    std::vector<CARD32> specs;
    for (const auto& [base, _] : by_base) specs.insert(specs.end(), {base, X_XResLocalClientPIDMask});
    LockDisplay(display_);
    xXResQueryClientIdsReq* req;
    GetReq(XResQueryClientIds, req);
    req->reqType = static_cast<CARD8>(opcode_);
    req->XResReqType = X_XResQueryClientIds;
    req->numSpecs = static_cast<CARD32>(by_base.size());
    req->length += static_cast<CARD16>(specs.size());
    Data(display_, reinterpret_cast<const char*>(specs.data()), static_cast<long>(specs.size() * sizeof(CARD32)));
    xXResQueryClientIdsReply reply;
    if (_XReply(display_, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
      std::vector<CARD32> words(reply.length);
      _XRead(display_, reinterpret_cast<char*>(words.data()), static_cast<long>(words.size() * sizeof(CARD32)));
      // Each value: the client, the kind, its length in bytes, the value.
      for (size_t at = 0; at + 3 <= words.size();) {
        const CARD32 client = words[at], mask = words[at + 1], bytes = words[at + 2];
        at += 3;
        if (mask == X_XResLocalClientPIDMask && bytes == 4 && at < words.size())
          pids[client] = static_cast<pid_t>(words[at]);
        at += (bytes + 3) / 4;
      }
    }
    UnlockDisplay(display_);
    SyncHandle();
    return pids;
  }

  Display* display_;
  int opcode_ = 0;
  bool available_ = false;
};

class X11Windows final : public WindowProbe {
 public:
  explicit X11Windows(Display* display) : display_(display), owners_(display) {
    watch_errors_of(display_);
    const char* names[] = {"_NET_CLIENT_LIST",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_SKIP_TASKBAR",
                           "_NET_WM_STATE_SKIP_PAGER",
                           "_NET_WM_WINDOW_OPACITY",
                           "_NET_WM_PID",
                           "_NET_WM_NAME",
                           "UTF8_STRING",
                           "WM_STATE",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DOCK",
                           "_NET_WM_WINDOW_TYPE_NOTIFICATION"};
    Atom atoms[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3],  atoms[4],  atoms[5], atoms[6],
              atoms[7], atoms[8], atoms[9], atoms[10], atoms[11], atoms[12]};
    int event = 0, error = 0;
    has_shape_ = XShapeQueryExtension(display_, &event, &error);
    has_randr_ = XRRQueryExtension(display_, &event, &error);
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((session && std::strcmp(session, "wayland") == 0) || (wayland && *wayland))
      limited_ = "window checks limited on this desktop: a Wayland session shows only the windows of X11 programs";
  }

  ~X11Windows() override {
    forget_errors_of(display_);
    // A server that has gone away would end the process on the closing sync.
    if (!lost_) XCloseDisplay(display_);
  }

  Result<DisplayFacts> read() override {
    std::lock_guard lock(mutex_);
    if (lost_ || !connected()) {
      lost_ = true;
      return Error{"the X display has gone away"};
    }
    DisplayFacts facts;
    facts.limited = limited_;
    const Window root = DefaultRootWindow(display_);
    screen_width_ = DisplayWidth(display_, DefaultScreen(display_));
    screen_height_ = DisplayHeight(display_, DefaultScreen(display_));
    std::map<Window, Kind> kinds;
    for (Window w : top_levels(root)) {
      WindowFacts window;
      if (!read_basic(w, window)) continue;
      kinds.emplace(w, Kind{window.wm_class, window.traits.dock_or_notification});
      facts.windows.push_back(std::move(window));
    }
    kinds_ = std::move(kinds);  // forgets the windows that are gone
    std::vector<Window> above;
    for (auto& window : facts.windows)
      if (window.traits.kept_above) above.push_back(window.id);
    const std::map<Window, pid_t> pids = owners_.pids_of(above);
    for (auto& window : facts.windows) {
      if (!window.traits.kept_above) continue;
      read_detail(root, window);
      if (auto found = pids.find(window.id); found != pids.end()) {
        window.pid = found->second;
        window.pid_source = PidSource::Server;
      }
    }
    facts.connected_outputs = connected_outputs(root);
    return facts;
  }

 private:
  // A hung-up server would make Xlib end the process on the next read.
  bool connected() const {
    pollfd watched{ConnectionNumber(display_), POLLRDHUP, 0};
    return poll(&watched, 1, 0) >= 0 && !(watched.revents & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL));
  }

  // The windows people see as windows: with a window manager, those it
  // manages (its frames are its own) and the unmanaged ones on the root;
  // without one, every child of the root.
  std::vector<Window> top_levels(Window root) {
    std::vector<Window> windows;
    Window parent = 0, unused = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &unused, &parent, &children, &count)) return windows;
    std::vector<Window> root_children(children, children + count);
    if (children) XFree(children);
    const auto managed = property<Window>(display_, root, atoms_.net_client_list, XA_WINDOW, 32);
    if (managed.empty()) return root_children;
    windows = managed;
    for (Window w : root_children)
      if (auto found = map_and_management(display_, w); found && found->override_redirect) windows.push_back(w);
    return windows;
  }

  // What every window costs: whether it shows and is managed, its state,
  // and its class and type (asked once per window: they do not change).
  bool read_basic(Window w, WindowFacts& window) {
    auto found = map_and_management(display_, w);
    if (!found) return false;
    window.id = w;
    window.mapped = found->viewable;
    WindowTraits& t = window.traits;
    t.override_redirect = found->override_redirect;
    // A window that is not shown can hide nothing; its state waits until it is.
    if (window.mapped)
      for (Atom state : property<Atom>(display_, w, atoms_.net_wm_state, XA_ATOM, 32)) {
        t.kept_above = t.kept_above || state == atoms_.above;
        t.skips_taskbar = t.skips_taskbar || state == atoms_.skip_taskbar;
        t.skips_pager = t.skips_pager || state == atoms_.skip_pager;
      }
    auto known = kinds_.find(w);
    if (known == kinds_.end()) known = kinds_.emplace(w, kind_of(w)).first;
    window.wm_class = known->second.wm_class;
    t.dock_or_notification = known->second.dock_or_notification;
    t.kept_above = t.kept_above || (window.mapped && (t.override_redirect || t.dock_or_notification));
    return true;
  }

  // What a window is, set before it maps and asked once per window.
  struct Kind {
    std::string wm_class;
    bool dock_or_notification = false;
  };

  Kind kind_of(Window w) {
    Kind kind{class_of(w)};
    for (Atom type : property<Atom>(display_, w, atoms_.window_type, XA_ATOM, 32))
      kind.dock_or_notification =
          kind.dock_or_notification || type == atoms_.type_dock || type == atoms_.type_notification;
    return kind;
  }

  std::string class_of(Window w) {
    std::string name;
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(display_, w, &hint)) {
      if (hint.res_class) name = hint.res_class;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    return name;
  }

  // The rest, for windows kept above: where it is, how it is drawn, what
  // it takes input on, what it is called and whose it says it is.
  void read_detail(Window root, WindowFacts& window) {
    const Window w = window.id;
    WindowTraits& t = window.traits;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, w, &attributes)) return;
    window.width = static_cast<unsigned>(attributes.width);
    window.height = static_cast<unsigned>(attributes.height);
    window.x = attributes.x;
    window.y = attributes.y;
    Window child = 0;
    // A managed window sits in its frame; where it is on the screen is the root's word.
    if (!t.override_redirect) XTranslateCoordinates(display_, w, root, 0, 0, &window.x, &window.y, &child);
    window.on_screen = window.mapped && window.x < screen_width_ && window.y < screen_height_ &&
                       window.x + static_cast<int>(window.width) > 0 && window.y + static_cast<int>(window.height) > 0;
    t.translucent = attributes.depth == 32;
    if (has_shape_) {
      int count = 0, ordering = 0;
      XRectangle* rectangles = XShapeGetRectangles(display_, w, ShapeInput, &count, &ordering);
      unsigned long area = 0;
      for (int i = 0; i < count; ++i) area += static_cast<unsigned long>(rectangles[i].width) * rectangles[i].height;
      if (rectangles) XFree(rectangles);
      // A handle of a few pixels left to grab it by is still click-through.
      const unsigned long whole = static_cast<unsigned long>(window.width) * window.height;
      t.click_through = area * 100 <= whole;
    }
    const auto opacity = property<unsigned long>(display_, w, atoms_.opacity, XA_CARDINAL, 32);
    if (!opacity.empty() && (opacity[0] & 0xFFFFFFFFul) < 0xFFFFFFFFul) t.translucent = true;
    auto name = property<char>(display_, w, atoms_.net_wm_name, atoms_.utf8_string, 8);
    if (name.empty()) name = property<char>(display_, w, XA_WM_NAME, AnyPropertyType, 8);
    window.title.assign(name.begin(), name.end());
    t.untitled = window.title.empty();
    const auto claimed = property<unsigned long>(display_, w, atoms_.net_wm_pid, XA_CARDINAL, 32);
    if (!claimed.empty() && claimed[0] > 0) {
      window.pid = static_cast<pid_t>(claimed[0]);
      window.pid_source = PidSource::ClientClaim;
    }
  }

  unsigned connected_outputs(Window root) {
    if (!has_randr_) return 0;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    if (!resources) return 0;
    unsigned connected = 0;
    for (int i = 0; i < resources->noutput; ++i) {
      XRROutputInfo* output = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
      if (output && output->connection == RR_Connected) ++connected;
      if (output) XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return connected;
  }

  std::mutex mutex_;  // the connection serves one reading at a time
  Display* display_;
  ServerOwners owners_;
  Atoms atoms_{};
  bool has_shape_ = false;
  bool has_randr_ = false;
  bool lost_ = false;
  int screen_width_ = 0, screen_height_ = 0;
  std::optional<std::string> limited_;
  std::map<Window, Kind> kinds_;  // of the windows the last reading found
};

}  // namespace

std::unique_ptr<WindowProbe> WindowProbe::open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return std::make_unique<Blind>("window checks limited on this desktop: no X display");
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return std::make_unique<Blind>(std::string("window checks limited on this desktop: cannot connect to ") + name);
  return std::make_unique<X11Windows>(display);
}

}  // namespace tavrel::probes
