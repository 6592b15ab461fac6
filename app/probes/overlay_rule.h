// When a window is a hidden overlay: kept above the others and made not to
// be noticed, by letting clicks through, by being see-through or by staying
// off the taskbar. A window that is merely above (a video call's
// picture-in-picture) or merely translucent (a compositor's shadow) is not.
#pragma once

#include <sys/types.h>

#include <string>

#include "app/probes/window_facts.h"

namespace tavrel::probes {

// The traits that made a window an overlay, as short words for evidence.
std::string overlay_traits(const WindowTraits& traits);

// `own_pid` is this program's: its own windows never count. Windows whose
// owner is unknown do count, so a client that hides its pid hides nothing.
bool is_hidden_overlay(const WindowFacts& window, pid_t own_pid);

}  // namespace tavrel::probes
