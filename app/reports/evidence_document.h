// The evidence report's PDF: the page's lines laid out by a real text
// engine, so names in any script are written as they are.
#pragma once

#include <cstdio>

#include "app/reports/evidence_lines.h"
#include "common/result.h"

namespace tavrel::reports {

// Lays the lines out on A4 pages with pango (DejaVu Sans, or the fonts
// fontconfig falls back on for what it lacks), wrapping long lines at word
// boundaries and breaking pages between wrapped lines; the fonts used are
// embedded and subset by cairo. Fails with cairo's error text.
Status write_evidence_document(const EvidenceReport& report, std::FILE* out);

}  // namespace tavrel::reports
