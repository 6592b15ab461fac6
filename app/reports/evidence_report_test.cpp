// The evidence report read back as a reader sees it, through poppler's
// pdftotext, pdfinfo and pdffonts.
#include "app/reports/evidence_report.h"
#include "app/reports/scratch_folder_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tavrel::reports {
namespace {

namespace fs = std::filesystem;

class EvidenceReportFile : public InScratchFolder {};

EvidenceReport sample_report() {
  return {"Session report - AbC123xyZ789",
          {{LineStyle::Title, "Session report: Pairing round"},
           {LineStyle::Heading, "Candidate: Đặng Thị Hương <huong@example.test>"},
           {LineStyle::Text, "Also known as 张伟 and Иван Петров"},
           {LineStyle::Item,
            "/Applications/Cluely.app/Contents/MacOS/Cluely, PID 4242, first detected 2025-03-04 10:00:05 UTC"},
           {LineStyle::Note, "The lists show what the candidate's machine reported."}}};
}

TEST_F(EvidenceReportFile, WritesEveryLineInItsOwnScriptWithTheFontsEmbedded) {
  auto saved = generate_session_report("AbC123xyZ789", sample_report());
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved.value().file_name, "report_AbC123xyZ789.pdf");
  EXPECT_EQ(saved.value().folder, folder_.string());

  const std::string text = command_output("pdftotext -enc UTF-8 report_AbC123xyZ789.pdf -");
  for (const char* expected :
       {"Session report: Pairing round", "Đặng Thị Hương", "张伟", "Иван Петров", "PID 4242", "machine reported."})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " missing from:\n" << text;
  EXPECT_NE(command_output("pdfinfo report_AbC123xyZ789.pdf").find("Session report - AbC123xyZ789"), std::string::npos);

  // Every font row of pdffonts says "yes" for embedded.
  const std::string fonts = command_output("pdffonts report_AbC123xyZ789.pdf | tail -n +3");
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
}

TEST_F(EvidenceReportFile, BreaksALongHistoryOntoFurtherPagesAndWrapsAnOverlongName) {
  EvidenceReport report{"long", {{LineStyle::Title, "Session report"}}};
  for (int n = 1; n <= 150; ++n) report.lines.push_back({LineStyle::Item, "process " + std::to_string(n) + " end"});
  report.lines.push_back({LineStyle::Item, std::string(400, 'x') + " tail"});
  ASSERT_TRUE(generate_session_report("S", report));

  const std::string info = command_output("pdfinfo report_S.pdf");
  const int pages = std::stoi(info.substr(info.find("Pages:") + 6));
  ASSERT_GT(pages, 1) << info;
  const auto page_text = [](int page) {
    return command_output("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " report_S.pdf -");
  };
  EXPECT_NE(page_text(1).find("process 1 end"), std::string::npos);
  const std::string last = page_text(pages);
  EXPECT_NE(last.find("process 150 end"), std::string::npos) << last;
  // The overlong word wraps inside the page rather than run off it.
  EXPECT_NE(last.find("tail"), std::string::npos) << last;
  EXPECT_EQ(last.find(std::string(400, 'x')), std::string::npos);
}

TEST_F(EvidenceReportFile, RefusesASessionIdThatIsNotAPlainFileNameAndWritesNothing) {
  for (std::string_view id :
       {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("../x"),
        std::string_view("a\0b", 3), std::string_view("a\rb"), std::string_view("\u202Efdp.exe")}) {
    auto saved = generate_session_report(id, sample_report());
    EXPECT_FALSE(saved) << id;
  }
  EXPECT_EQ(file_count(), 0u);
}

}  // namespace
}  // namespace tavrel::reports
