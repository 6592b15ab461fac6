#include "app/probes/overlay_rule.h"

#include <string>

namespace tavrel::probes {

std::string overlay_traits(const WindowTraits& t) {
  std::string words;
  auto add = [&words](bool has, const char* word) {
    if (!has) return;
    if (!words.empty()) words += ", ";
    words += word;
  };
  add(t.kept_above && !t.override_redirect && !t.dock_or_notification, "above others");
  add(t.override_redirect, "unmanaged");
  add(t.dock_or_notification && !t.override_redirect, "a dock or notification");
  add(t.click_through, "click-through");
  add(t.translucent, "translucent");
  add(t.skips_taskbar, "hidden from taskbar");
  add(t.untitled, "untitled");
  return words;
}

bool is_hidden_overlay(const WindowFacts& window, pid_t own_pid) {
  if (window.pid && *window.pid == own_pid) return false;
  // An unmapped or off-screen window shows nothing; it is judged when it does.
  if (!window.on_screen) return false;
  const WindowTraits& t = window.traits;
  // Menus, tooltips and drop-downs are unmanaged and, under a compositor,
  // drawn with alpha; panels and notifications are kept above by their kind,
  // translucent and off the taskbar: only letting clicks through tells an
  // overlay apart from them.
  if (t.override_redirect || t.dock_or_notification) return t.click_through;
  return t.kept_above && (t.click_through || t.translucent || t.skips_taskbar);
}

}  // namespace tavrel::probes
