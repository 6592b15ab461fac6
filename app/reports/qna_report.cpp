#include "app/reports/qna_report.h"

#include "app/reports/qna_document.h"
#include "app/reports/report_file.h"

namespace tavrel::reports {
namespace {

// The file name must stay one name in the working directory: a "/" would
// reach into other folders, and a NUL would cut the name short.
bool names_a_plain_file(std::string_view session_id) {
  return !session_id.empty() && session_id != "." && session_id != ".." &&
         session_id.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

Result<std::string> generate_qna_pdf(std::string_view session_id, const std::vector<QnaEntry>& entries) {
  if (!names_a_plain_file(session_id))
    return Error{"The session id cannot name a report file: it is empty, \".\" or \"..\", or contains \"/\" or NUL"};
  std::string file_name = "qna_" + std::string(session_id) + ".pdf";
  Status written =
      replace_file(file_name, [&](std::FILE* out) { return write_qna_document(session_id, entries, out); });
  if (!written) return written.failure();
  return file_name;
}

}  // namespace tavrel::reports
