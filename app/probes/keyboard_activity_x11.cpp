// X11: raw key presses of the whole display through XInput2, read on a
// thread with its own connection, so no window or focus of ours is needed.
#include "app/probes/keyboard_activity.h"
#include "common/result.h"

// After our own headers: Xlib defines Status as a macro.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace tavrel::probes {
namespace {

// Wayland without XWayland, a headless start, an X server without the
// extensions: typing is unknown, which the command answers as false.
class UnwatchedKeyboard final : public KeyboardActivity {
 public:
  explicit UnwatchedKeyboard(std::string reason) : reason_(std::move(reason)) {}

  double seconds_since_last_key() const override {
    std::call_once(logged_, [this] {
      std::fprintf(stderr, "tavrel: typing cannot be detected, so get_input_activity answers false: %s\n",
                   reason_.c_str());
    });
    return std::nan("");
  }

 private:
  std::string reason_;
  mutable std::once_flag logged_;
};

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

class X11Keyboard final : public KeyboardActivity {
 public:
  static Result<std::unique_ptr<KeyboardActivity>> open();

  X11Keyboard(DisplayHandle display, int input_opcode, int wake_fd)
      : display_(std::move(display)), input_opcode_(input_opcode), wake_(wake_fd), listener_([this] { listen(); }) {}

  // Wakes the listener out of poll() so the application's exit never waits
  // on the X server.
  ~X11Keyboard() override {
    const uint64_t one = 1;
    while (write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    listener_.join();
    // Closing syncs with the server; one that has gone away would make
    // Xlib end the whole process, so the connection is left to the exit.
    if (connection_lost_) (void)display_.release();
  }

  double seconds_since_last_key() const override { return last_.seconds_until(MonotonicClock::now()); }

 private:
  void listen();
  void take(XEvent& event);

  DisplayHandle display_;  // used only by the listener once it runs
  int input_opcode_;
  FileDescriptor wake_;
  LastKeyDown last_;
  bool connection_lost_ = false;  // written by the listener before it ends
  std::thread listener_;          // last: starts once everything it uses exists
};

Result<std::unique_ptr<KeyboardActivity>> X11Keyboard::open() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return Error{"no X display (DISPLAY is not set)"};
  DisplayHandle display(XOpenDisplay(nullptr));
  if (!display) return Error{std::string("cannot connect to the X display ") + name};

  int opcode = 0, event = 0, error = 0, major = 0, minor = 0;
  if (!XkbQueryExtension(display.get(), &opcode, &event, &error, &major, &minor))
    return Error{"the X server has no XKEYBOARD extension to tell modifier keys apart"};
  if (!XQueryExtension(display.get(), "XInputExtension", &opcode, &event, &error))
    return Error{"the X server has no XInput extension"};
  // Raw events reach a root-window listener whatever has the focus or a
  // grab only from XInput 2.1 on.
  major = 2, minor = 1;
  if (XIQueryVersion(display.get(), &major, &minor) != Success) return Error{"the X server's XInput is older than 2.1"};

  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display.get(), DefaultRootWindow(display.get()), &mask, 1);
  // Synced, so a key pressed once start() has returned is seen.
  XSync(display.get(), False);

  const int wake = eventfd(0, EFD_CLOEXEC);
  if (wake < 0) return Error{"cannot create the listener's wake-up descriptor"};
  try {
    return std::unique_ptr<KeyboardActivity>(std::make_unique<X11Keyboard>(std::move(display), opcode, wake));
  } catch (const std::system_error& e) {
    return Error{std::string("cannot start the listening thread: ") + e.what()};
  }
}

void X11Keyboard::listen() {
  Display* display = display_.get();
  pollfd watched[2] = {{ConnectionNumber(display), POLLIN | POLLRDHUP, 0}, {wake_.get(), POLLIN, 0}};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      take(event);
    }
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents != 0) return;
    // A server that went away would make Xlib end the process on the next
    // read; stop listening instead and let the last known time stand.
    if (watched[0].revents & (POLLERR | POLLHUP | POLLRDHUP | POLLNVAL)) {
      connection_lost_ = true;
      return;
    }
  }
}

void X11Keyboard::take(XEvent& event) {
  XGenericEventCookie& cookie = event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != input_opcode_ || !XGetEventData(display_.get(), &cookie))
    return;
  if (cookie.evtype == XI_RawKeyPress) {
    // The key code is looked at only here, to skip modifiers, and dropped.
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    const KeySym symbol = XkbKeycodeToKeysym(display_.get(), static_cast<KeyCode>(raw->detail), 0, 0);
    if (!IsModifierKey(symbol)) last_.record(MonotonicClock::now());
  }
  XFreeEventData(display_.get(), &cookie);
}

}  // namespace

std::unique_ptr<KeyboardActivity> KeyboardActivity::start() {
  auto keyboard = X11Keyboard::open();
  if (!keyboard) return std::make_unique<UnwatchedKeyboard>(keyboard.error());
  return std::move(keyboard).value();
}

}  // namespace tavrel::probes
