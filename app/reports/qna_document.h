// The Q&A report's PDF: numbered question and answer lines in Helvetica,
// 27 to an A4 page, each page's content in a layer of its own.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

#include "app/reports/qna_entry.h"
#include "common/result.h"

namespace tavrel::reports {

// Builds the whole document in memory and writes it to `out` through the
// stream's own buffer. Fails with the PDF writer's error text.
Status write_qna_document(std::string_view session_id, const std::vector<QnaEntry>& entries, std::FILE* out);

}  // namespace tavrel::reports
