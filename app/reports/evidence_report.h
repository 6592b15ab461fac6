// The session's evidence exported as a PDF: what the monitor recorded,
// kept by the interviewer after the session record is gone.
#pragma once

#include <string>
#include <string_view>

#include "app/reports/evidence_lines.h"
#include "common/result.h"

namespace tavrel::reports {

struct SavedReport {
  std::string file_name;  // relative, as the Q&A report's
  std::string folder;     // the absolute working directory it was written in
};

// Writes "report_" + session_id + ".pdf" in the working directory with the
// Q&A report's rules: a session id that would not make a plain file name
// is refused before anything is written, and an earlier export is replaced
// only once the new one is complete.
Result<SavedReport> generate_session_report(std::string_view session_id, const EvidenceReport& report);

// Opens the folder reports are written in with the desktop's file manager.
// It takes no path from the page, so the page cannot have anything else
// opened through it.
Status open_report_folder();

}  // namespace tavrel::reports
