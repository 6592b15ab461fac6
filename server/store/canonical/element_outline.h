// The elements of an array value in outline, read from its canonical text
// without building its tree: what readers of a large array of maps need,
// such as the rules over a session's candidates.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel::cloud::store {

// One element: for a map, its fields' names and canonical texts; for any
// other value, its kind and the kind's JSON.
struct ElementOutline {
  bool is_map = false;
  std::vector<std::pair<std::string, std::string_view>> members;
  // The member's text; empty when there is none.
  std::string_view member(std::string_view name) const;
};

// The elements of the array value whose canonical text is `text`, with
// texts inside it; none for any other value.
std::vector<ElementOutline> outline_of(std::string_view text);

}  // namespace tavrel::cloud::store
