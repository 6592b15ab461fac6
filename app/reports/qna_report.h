// The session's question-and-answer log exported as a PDF report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/reports/qna_entry.h"
#include "common/result.h"

namespace tavrel::reports {

// Writes "qna_" + session_id + ".pdf" in the working directory, replacing
// an earlier export only once the new one is complete, and answers that
// name. A session id that would not make a plain file name there is
// refused before anything is written.
Result<std::string> generate_qna_pdf(std::string_view session_id, const std::vector<QnaEntry>& entries);

}  // namespace tavrel::reports
