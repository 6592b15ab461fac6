// The desktop window with its embedded web view: one implementation per
// platform (window_shell_gtk.cpp on Linux), chosen at link time.
#pragma once

#include <memory>

#include "app/bridge/dispatcher.h"
#include "app/host/app_context.h"
#include "common/result.h"

namespace tavrel::host {

class WindowShell {
 public:
  // The shell with its defaults; nothing is shown yet.
  static std::unique_ptr<WindowShell> create();
  virtual ~WindowShell() = default;

  // Every command call of the page goes to `dispatcher`, which must outlive
  // the shell. Installed before any window exists.
  virtual void set_command_handler(const bridge::Dispatcher& dispatcher) = 0;
  // Sets up the platform and opens the main window on its page.
  virtual Status build(const AppContext& context) = 0;
  // The event loop, until the main window closes.
  virtual Status run() = 0;
};

}  // namespace tavrel::host
