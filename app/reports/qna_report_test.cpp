// The report read back as a reader sees it: poppler's pdftotext for the
// text and where it stands, qpdf's JSON for the document's objects.
#include "app/reports/qna_report.h"
#include "app/reports/scratch_folder_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace tavrel::reports {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr double kPointsPerMillimetre = 2.834646;
// Helvetica's descender in its font metrics (-207/1000 em): pdftotext puts
// a word's lower edge that far below the baseline.
constexpr double kDescender = 12 * 0.207;

struct Line {
  std::string text;
  double x = 0;
  double baseline = 0;  // points from the page's bottom edge
};

std::string unescape_xml(std::string text) {
  for (auto [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), c);
  return text;
}

// Pages of lines: words sharing a lower edge form one line.
std::vector<std::vector<Line>> read_lines(const std::string& file) {
  static const std::regex page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">(.*)</word>)re");
  std::vector<std::vector<Line>> pages;
  double height = 0, last_y = -1;
  const std::string xml = command_output("pdftotext -bbox '" + file + "' -");
  std::istringstream lines(xml);
  for (std::string row; std::getline(lines, row);) {
    std::smatch m;
    if (std::regex_search(row, m, page)) {
      pages.emplace_back();
      height = std::stod(m[2]);
      last_y = -1;
    } else if (std::regex_search(row, m, word)) {
      const double y = std::stod(m[2]);
      if (y != last_y) pages.back().push_back({"", std::stod(m[1]), height - y + kDescender});
      Line& line = pages.back().back();
      line.text += (line.text.empty() ? "" : " ") + unescape_xml(m[3]);
      last_y = y;
    }
  }
  return pages;
}

struct Objects {
  Json all;
  std::string version;

  explicit Objects(const std::string& file) {
    const Json document = Json::parse(command_output("qpdf --json=2 --json-key=qpdf '" + file + "'"));
    version = document["qpdf"][0]["pdfversion"];
    all = document["qpdf"][1];
  }
  const Json& operator[](const Json& ref) const { return all.at("obj:" + ref.get<std::string>()).at("value"); }
  const Json& trailer() const { return all.at("trailer").at("value"); }
  const Json& root() const { return (*this)[trailer().at("/Root")]; }
};

std::vector<QnaEntry> numbered_entries(int count) {
  std::vector<QnaEntry> entries;
  for (int n = 1; n <= count; ++n)
    entries.push_back({"question " + std::to_string(n), "answer " + std::to_string(n), "asker", ""});
  return entries;
}

class QnaReport : public InScratchFolder {
 protected:
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    if (fs::exists(folder_))
      for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(QnaReport, LinesFillPagesOfTwentySevenAndAFullPageOpensTheNext) {
  struct Case {
    int entries;
    std::vector<size_t> lines_per_page;
  };
  for (const Case& c : {Case{0, {0}}, Case{13, {26}}, Case{14, {27, 1}}, Case{27, {27, 27, 0}}}) {
    SCOPED_TRACE(c.entries);
    auto name = generate_qna_pdf("S1", numbered_entries(c.entries));
    ASSERT_TRUE(name) << name.error();
    EXPECT_EQ(name.value(), "qna_S1.pdf");

    const auto pages = read_lines(name.value());
    ASSERT_EQ(pages.size(), c.lines_per_page.size());
    int line_number = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
      ASSERT_EQ(pages[p].size(), c.lines_per_page[p]) << "page " << p + 1;
      for (size_t row = 0; row < pages[p].size(); ++row, ++line_number) {
        const int n = line_number / 2 + 1;
        const std::string expected = line_number % 2 == 0 ? "Q" + std::to_string(n) + ". question " + std::to_string(n)
                                                          : "A" + std::to_string(n) + ". answer " + std::to_string(n);
        EXPECT_EQ(pages[p][row].text, expected);
        EXPECT_NEAR(pages[p][row].x, 20 * kPointsPerMillimetre, 0.01);
        EXPECT_NEAR(pages[p][row].baseline, (280 - 10.0 * row) * kPointsPerMillimetre, 0.01) << expected;
      }
    }

    const Objects objects(name.value());
    std::vector<std::string> layers;
    for (const Json& ref : objects.root().at("/OCProperties").at("/OCGs")) layers.push_back(objects[ref].at("/Name"));
    std::vector<std::string> expected_layers;
    for (size_t p = 1; p <= pages.size(); ++p) expected_layers.push_back("u:Page " + std::to_string(p));
    EXPECT_EQ(layers, expected_layers);
  }
  // The anchors a reader checks: the 14th question closes page 1 at 20 mm, its
  // answer opens page 2 at 280 mm; the tenth answer line is "A10. …".
  ASSERT_TRUE(generate_qna_pdf("S1", numbered_entries(14)));
  const auto fourteen = read_lines("qna_S1.pdf");
  EXPECT_EQ(fourteen[0].back().text, "Q14. question 14");
  EXPECT_NEAR(fourteen[0].back().baseline, 56.69292, 0.01);
  EXPECT_EQ(fourteen[1].front().text, "A14. answer 14");
  EXPECT_NEAR(fourteen[1].front().baseline, 793.70088, 0.01);
  EXPECT_EQ(fourteen[0][19].text, "A10. answer 10");
}

TEST_F(QnaReport, DocumentIsPdf13TitledWithEachPageInItsOwnLayerInBuiltInHelvetica) {
  auto entries = numbered_entries(14);
  entries[0].asked_by = "uid-of-the-asker";
  entries[0].created_at = "2025-03-04T10:15:30.000Z";
  ASSERT_TRUE(generate_qna_pdf("Ab3", entries));

  std::FILE* file = std::fopen("qna_Ab3.pdf", "rb");
  char header[9] = {};
  ASSERT_EQ(std::fread(header, 1, 8, file), 8u);
  std::fclose(file);
  EXPECT_STREQ(header, "%PDF-1.3");

  const Objects objects("qna_Ab3.pdf");
  EXPECT_EQ(objects.version, "1.3");
  EXPECT_EQ(objects[objects.trailer().at("/Info")].at("/Title"), "u:Session Report - Ab3");
  const Json& pages = objects[objects.root().at("/Pages")].at("/Kids");
  ASSERT_EQ(pages.size(), 2u);
  for (size_t p = 0; p < pages.size(); ++p) {
    const Json& page = objects[pages[p]];
    EXPECT_EQ(page.at("/MediaBox"), Json::parse("[0, 0, 595.27566, 841.889862]"));
    const Json& font = objects[page.at("/Resources").at("/Font").begin().value()];
    EXPECT_EQ(font, Json::parse(R"({"/Type": "/Font", "/Subtype": "/Type1", "/BaseFont": "/Helvetica",
                                    "/Encoding": "/WinAnsiEncoding"})"));
    const Json& properties = page.at("/Resources").at("/Properties");
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(objects[properties.begin().value()].at("/Name"), "u:Page " + std::to_string(p + 1));

    // All drawing lies between the marks of that one layer.
    const std::string ref = page.at("/Contents");
    const std::string content =
        command_output("qpdf --show-object=" + ref.substr(0, ref.find(' ')) + " --filtered-stream-data qna_Ab3.pdf");
    EXPECT_EQ(content.rfind("/OC /" + properties.begin().key().substr(1) + " BDC\n", 0), 0u) << content;
    EXPECT_TRUE(content.ends_with("EMC\n")) << content;
  }

  const std::string everything =
      command_output("pdftotext qna_Ab3.pdf -") + command_output("qpdf --json=2 qna_Ab3.pdf");
  EXPECT_EQ(everything.find("uid-of-the-asker"), std::string::npos);
  EXPECT_EQ(everything.find("2025-03-04"), std::string::npos);
}

TEST_F(QnaReport, TextsKeepParenthesesAndBackslashesAndShowOneQuestionMarkPerForeignCharacter) {
  const std::vector<QnaEntry> entries = {
      {R"(f(x) = (a\b) )( \)", R"(\) still one line)", "", ""},
      {"Имя 名前 café € ✓ 😀", "tab\there", "", ""},
  };
  ASSERT_TRUE(generate_qna_pdf("S2", entries));
  const auto pages = read_lines("qna_S2.pdf");
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> texts;
  for (const Line& line : pages[0]) texts.push_back(line.text);
  EXPECT_EQ(texts, (std::vector<std::string>{R"(Q1. f(x) = (a\b) )( \)", R"(A1. \) still one line)",
                                             "Q2. ??? ?? café € ? ?", "A2. tab?here"}));
}

TEST_F(QnaReport, RefusesSessionIdsThatAreNotAPlainFileNameBeforeWritingAnything) {
  using namespace std::string_literals;
  for (const std::string& id : {""s, "."s, ".."s, "a/b"s, "../up"s, "/abs"s, "a\0b"s, "a\nb"s, "a\x7f"s,
                                "\u202Efdp.exe"s, "a\u2066b"s, "a\u200Fb"s, "a\u061Cb"s, "a\u0085b"s}) {
    auto name = generate_qna_pdf(id, numbered_entries(1));
    ASSERT_FALSE(name) << id;
    EXPECT_NE(name.error().find("session id"), std::string::npos) << name.error();
  }
  EXPECT_TRUE(files().empty());
}

TEST_F(QnaReport, AnswersTheOperatingSystemsTextWhenTheFileCannotBeMadeAndLeavesNothing) {
  // Root may write into read-only folders, so the folder itself goes too.
  if (geteuid() != 0) {
    chmod(folder_.c_str(), 0555);
    auto refused = generate_qna_pdf("S3", numbered_entries(1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::strerror(EACCES));
    chmod(folder_.c_str(), 0700);
  }
  fs::create_directory("qna_S4.pdf");
  auto onto_folder = generate_qna_pdf("S4", numbered_entries(1));
  ASSERT_FALSE(onto_folder);
  EXPECT_EQ(onto_folder.error(), std::strerror(EISDIR));
  EXPECT_EQ(files(), std::vector<std::string>{"qna_S4.pdf"});

  fs::remove_all(folder_);
  auto gone = generate_qna_pdf("S3", numbered_entries(1));
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), std::strerror(ENOENT));
}

}  // namespace
}  // namespace tavrel::reports
