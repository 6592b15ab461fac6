// How deeply JSON text nests, found without parsing it: text from outside
// can then be refused before a reader builds a tree that later walks
// (copies, comparisons, destructors, the readers of its contents) recurse
// through one stack frame per level.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavrel::json {

// Whether arrays and objects in `text` nest more than `limit` levels deep.
// One pass without recursion that counts brackets outside strings, with
// strings skipped by memchr, so it is safe and cheap on any bytes; text
// that is not JSON gets an answer too and is left for the parser to refuse.
bool nests_deeper_than(std::string_view text, size_t limit);

}  // namespace tavrel::json
