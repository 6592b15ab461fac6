#include "common/json/nesting.h"

#include <cstring>

namespace tavrel::json {
namespace {

// Just past the quote that ends the string whose text starts at `p`, or
// `end` when it never ends. A quote after an odd number of backslashes is
// part of the string; each backslash is looked at once or twice, so the
// whole scan stays linear.
const char* after_string(const char* p, const char* end) {
  const char* const start = p;
  for (;;) {
    const auto* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
    if (!quote) return end;
    size_t backslashes = 0;
    while (quote - backslashes > start && quote[-1 - static_cast<ptrdiff_t>(backslashes)] == '\\') ++backslashes;
    if (backslashes % 2 == 0) return quote + 1;
    p = quote + 1;
  }
}

}  // namespace

bool nests_deeper_than(std::string_view text, size_t limit) {
  size_t depth = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    switch (*p) {
      case '"':
        p = after_string(p + 1, end);
        continue;
      case '[':
      case '{':
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
    ++p;
  }
  return false;
}

}  // namespace tavrel::json
