// Frees large values on a thread of its own. A write that replaces a large
// field would otherwise spend a good part of its time on the thread that
// runs handlers freeing the old value's thousands of small allocations.
#pragma once

#include <functional>

namespace tavrel::cloud {

// Runs `release` later, on the background thread, which gathers what is
// handed over for a few milliseconds between rounds rather than waking for
// each. Whatever is still waiting when the process ends is run then.
void release_in_background(std::function<void()> release);

}  // namespace tavrel::cloud
