#include "app/reports/qna_report.h"

#include "app/reports/qna_document.h"
#include "app/reports/report_file.h"

namespace tavrel::reports {

Result<std::string> generate_qna_pdf(std::string_view session_id, const std::vector<QnaEntry>& entries) {
  if (!names_a_plain_file(session_id)) return Error{std::string(kNotAPlainFileName)};
  std::string file_name = "qna_" + std::string(session_id) + ".pdf";
  Status written =
      replace_file(file_name, [&](std::FILE* out) { return write_qna_document(session_id, entries, out); });
  if (!written) return written.failure();
  return file_name;
}

}  // namespace tavrel::reports
