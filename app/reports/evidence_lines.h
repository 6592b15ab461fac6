#pragma once

#include <string>
#include <vector>

namespace tavrel::reports {

// How a line of the evidence report is set; the page decides what goes on
// which line, this side only lays the lines out.
enum class LineStyle { Title, Heading, Text, Item, Note };

struct EvidenceLine {
  LineStyle style = LineStyle::Text;
  std::string text;
};

// The session's evidence as the page composed it: a document title (its
// metadata) and the lines, top to bottom. Texts are UTF-8.
struct EvidenceReport {
  std::string title;
  std::vector<EvidenceLine> lines;
};

}  // namespace tavrel::reports
