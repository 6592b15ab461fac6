#include "app/reports/evidence_report.h"

#include <gio/gio.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/reports/evidence_document.h"
#include "app/reports/report_file.h"

namespace tavrel::reports {
namespace {

Result<std::string> working_directory() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return Error{error.message()};
  return folder.string();
}

}  // namespace

Result<SavedReport> generate_session_report(std::string_view session_id, const EvidenceReport& report) {
  if (!names_a_plain_file(session_id)) return Error{std::string(kNotAPlainFileName)};
  auto folder = working_directory();
  if (!folder) return folder.failure();
  std::string file_name = "report_" + std::string(session_id) + ".pdf";
  Status written = replace_file(file_name, [&](std::FILE* out) { return write_evidence_document(report, out); });
  if (!written) return written.failure();
  return SavedReport{std::move(file_name), std::move(folder).value()};
}

Status open_report_folder() {
  auto folder = working_directory();
  if (!folder) return folder.failure();
  GError* error = nullptr;
  std::unique_ptr<char, decltype(&g_free)> uri(g_filename_to_uri(folder.value().c_str(), nullptr, &error), g_free);
  if (uri && g_app_info_launch_default_for_uri(uri.get(), nullptr, &error)) return Done{};
  std::string message = error ? error->message : "The folder could not be opened";
  g_clear_error(&error);
  return Error{message};
}

}  // namespace tavrel::reports
