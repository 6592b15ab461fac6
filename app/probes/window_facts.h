// What the display knows about its top-level windows: who owns each, where
// it is and the traits an overlay uses to stay unseen. One platform file
// implements open(); the facts are read afresh on every call.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace tavrel::probes {

// Where a window's process id came from: the server's own record of the
// client's connection can be trusted; what a client says about itself
// (_NET_WM_PID) cannot.
enum class PidSource { None, Server, ClientClaim };

struct WindowTraits {
  bool kept_above = false;  // _NET_WM_STATE_ABOVE, or never managed (override-redirect)
  bool override_redirect = false;
  bool dock_or_notification = false;  // _NET_WM_WINDOW_TYPE: window managers keep these above by kind
  bool click_through = false;         // an input shape with nothing, or almost nothing, in it
  bool translucent = false;           // drawn with an alpha channel, or _NET_WM_WINDOW_OPACITY below opaque
  bool skips_taskbar = false;         // _NET_WM_STATE_SKIP_TASKBAR
  bool skips_pager = false;           // _NET_WM_STATE_SKIP_PAGER
  bool untitled = false;              // neither _NET_WM_NAME nor WM_NAME
};

// Every window's id, map state, state and class are read; the facts below
// `wm_class` only for windows kept above, the only ones that can be
// overlays (each fact costs the display a round trip per window and look).
struct WindowFacts {
  unsigned long id = 0;
  bool mapped = false;
  WindowTraits traits;   // click_through, translucent and untitled: kept above only
  std::string wm_class;  // WM_CLASS's class part
  std::optional<pid_t> pid;
  PidSource pid_source = PidSource::None;
  bool on_screen = false;  // mapped and at least partly inside the screen
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  std::string title;  // stays on this machine unless the window is flagged
};

struct DisplayFacts {
  std::vector<WindowFacts> windows;
  // Set where the probe sees only part of the desktop (a Wayland session
  // shows it the XWayland windows only); says why.
  std::optional<std::string> limited;
  unsigned connected_outputs = 0;  // XRandR outputs with a monitor attached; 0 when unknown
};

class WindowProbe {
 public:
  virtual ~WindowProbe() = default;

  // Fails only when the display went away since open().
  virtual Result<DisplayFacts> read() = 0;

  // Never fails: where no display can be read, the probe answers no
  // windows and says why in `limited`.
  static std::unique_ptr<WindowProbe> open();
};

}  // namespace tavrel::probes
