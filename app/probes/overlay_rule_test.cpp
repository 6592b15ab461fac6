#include "app/probes/overlay_rule.h"

#include <gtest/gtest.h>

namespace tavrel::probes {
namespace {

constexpr pid_t kOwnPid = 4242;

WindowFacts window_with(WindowTraits traits, std::optional<pid_t> pid = 100) {
  WindowFacts w;
  w.pid = pid;
  w.mapped = w.on_screen = true;
  w.width = 400, w.height = 300;
  w.traits = traits;
  return w;
}

TEST(OverlayRule, AboveOthersAndHiddenSomeWayIsAnOverlay) {
  struct Case {
    const char* what;
    WindowTraits traits;
    bool overlay;
  };
  const Case cases[] = {
      {"an ordinary window", {}, false},
      // Each trait alone is a window people use every day.
      {"above only (picture in picture)", {.kept_above = true}, false},
      {"click-through only", {.click_through = true}, false},
      {"translucent only", {.translucent = true}, false},
      {"off the taskbar only (a dock, a tray)", {.skips_taskbar = true}, false},
      {"untitled only", {.untitled = true}, false},
      {"translucent and off the taskbar, not above", {.translucent = true, .skips_taskbar = true}, false},
      {"click-through and translucent, not above", {.click_through = true, .translucent = true}, false},
      // Above plus any one way of hiding.
      {"above and click-through", {.kept_above = true, .click_through = true}, true},
      {"above and translucent", {.kept_above = true, .translucent = true}, true},
      {"above and off the taskbar", {.kept_above = true, .skips_taskbar = true}, true},
      {"above and untitled", {.kept_above = true, .untitled = true}, false},
      {"the full overlay",
       {.kept_above = true, .click_through = true, .translucent = true, .skips_taskbar = true, .skips_pager = true},
       true},
      // Unmanaged windows are above everything; menus and tooltips are too,
      // and are drawn with alpha under a compositor, but take clicks.
      {"unmanaged menu or tooltip", {.kept_above = true, .override_redirect = true, .translucent = true}, false},
      {"unmanaged and click-through", {.kept_above = true, .override_redirect = true, .click_through = true}, true},
      {"a translucent panel",
       {.kept_above = true, .dock_or_notification = true, .translucent = true, .skips_taskbar = true},
       false},
      {"a click-through dock", {.kept_above = true, .dock_or_notification = true, .click_through = true}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_hidden_overlay(window_with(c.traits), kOwnPid), c.overlay) << c.what;
}

TEST(OverlayRule, TheAppsOwnWindowsAndWindowsNotShownNeverCount) {
  const WindowTraits overlay{.kept_above = true, .click_through = true, .translucent = true, .skips_taskbar = true};
  EXPECT_FALSE(is_hidden_overlay(window_with(overlay, kOwnPid), kOwnPid));
  WindowFacts unmapped = window_with(overlay);
  unmapped.mapped = unmapped.on_screen = false;
  EXPECT_FALSE(is_hidden_overlay(unmapped, kOwnPid));
  WindowFacts off_screen = window_with(overlay);
  off_screen.on_screen = false;
  EXPECT_FALSE(is_hidden_overlay(off_screen, kOwnPid));
  // An owner the probe could not learn hides nothing.
  EXPECT_TRUE(is_hidden_overlay(window_with(overlay, std::nullopt), kOwnPid));
}

TEST(OverlayRule, EvidenceNamesTheTraits) {
  EXPECT_EQ(overlay_traits({.kept_above = true, .click_through = true, .translucent = true, .skips_taskbar = true}),
            "above others, click-through, translucent, hidden from taskbar");
  EXPECT_EQ(overlay_traits({.kept_above = true, .override_redirect = true, .click_through = true}),
            "unmanaged, click-through");
}

}  // namespace
}  // namespace tavrel::probes
