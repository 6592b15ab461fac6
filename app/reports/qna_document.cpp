#include "app/reports/qna_document.h"

#include <qpdf/Pl_StdioFile.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <charconv>
#include <exception>
#include <string>

#include "app/reports/win_ansi.h"

namespace tavrel::reports {
namespace {

using Object = QPDFObjectHandle;

constexpr double kPointsPerMillimetre = 2.834646;
constexpr int kPageWidthMm = 210;
constexpr int kPageHeightMm = 297;
constexpr int kLeftEdgeMm = 20;
constexpr int kFirstBaselineMm = 280;
constexpr int kLineStepMm = 10;
constexpr int kLowestBaselineMm = 20;

// Whole millimetres times a six-decimal factor are exact in six decimals,
// so this text is the product itself, not a rounding of it.
std::string points(int millimetres) {
  char buffer[32];
  auto end =
      std::to_chars(buffer, buffer + sizeof buffer, millimetres * kPointsPerMillimetre, std::chars_format::fixed, 6)
          .ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  return std::string(buffer, end);
}

// A literal string operand: only these three bytes could end it early or
// start an escape; everything else WinAnsi produces stands as it is.
void append_literal_string(std::string& content, std::string_view bytes) {
  content.push_back('(');
  for (char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') content.push_back('\\');
    content.push_back(c);
  }
  content.push_back(')');
}

// Pages are added in order; each keeps its drawing between the marks of
// its own optional content group, so a viewer lists one layer per page.
class ReportBuilder {
 public:
  explicit ReportBuilder(std::string_view session_id) {
    pdf_.emptyPDF();
    font_ = pdf_.makeIndirectObject(Object::newDictionary({
        {"/Type", Object::newName("/Font")},
        {"/Subtype", Object::newName("/Type1")},
        {"/BaseFont", Object::newName("/Helvetica")},
        {"/Encoding", Object::newName("/WinAnsiEncoding")},
    }));
    pdf_.getTrailer().replaceKey(
        "/Info", pdf_.makeIndirectObject(Object::newDictionary({
                     {"/Title", Object::newUnicodeString("Session Report - " + std::string(session_id))},
                 })));
    start_page();
  }

  void add_line(std::string_view utf8) {
    content_ += "BT\n/F1 12 Tf\n" + points(kLeftEdgeMm) + " " + points(baseline_mm_) + " Td\n";
    append_literal_string(content_, to_win_ansi(utf8));
    content_ += " Tj\nET\n";
    baseline_mm_ -= kLineStepMm;
    if (baseline_mm_ < kLowestBaselineMm) {
      finish_page();
      start_page();
    }
  }

  void write(std::FILE* out) {
    finish_page();
    pdf_.getRoot().replaceKey("/OCProperties", Object::newDictionary({
                                                   {"/OCGs", layers_},
                                                   {"/D", Object::newDictionary({{"/Order", layers_.shallowCopy()}})},
                                               }));
    Pl_StdioFile pipeline("report", out);
    QPDFWriter writer(pdf_);
    writer.setOutputPipeline(&pipeline);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.forcePDFVersion("1.3");
    writer.write();
  }

 private:
  void start_page() {
    ++page_number_;
    baseline_mm_ = kFirstBaselineMm;
    layer_ = pdf_.makeIndirectObject(Object::newDictionary({
        {"/Type", Object::newName("/OCG")},
        {"/Name", Object::newUnicodeString("Page " + std::to_string(page_number_))},
    }));
    layers_.appendItem(layer_);
    content_ = "/OC /L BDC\n";
  }

  void finish_page() {
    content_ += "EMC\n";
    auto media_box = Object::newArray({Object::newInteger(0), Object::newInteger(0),
                                       Object::newReal(points(kPageWidthMm)), Object::newReal(points(kPageHeightMm))});
    auto resources = Object::newDictionary({
        {"/ProcSet", Object::newArray({Object::newName("/PDF"), Object::newName("/Text")})},
        {"/Font", Object::newDictionary({{"/F1", font_}})},
        {"/Properties", Object::newDictionary({{"/L", layer_}})},
    });
    auto page = pdf_.makeIndirectObject(Object::newDictionary({
        {"/Type", Object::newName("/Page")},
        {"/MediaBox", media_box},
        {"/Resources", resources},
        {"/Contents", pdf_.newStream(content_)},
    }));
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(page), false);
  }

  QPDF pdf_;
  Object font_;
  Object layers_ = Object::newArray();
  Object layer_;
  std::string content_;
  int page_number_ = 0;
  int baseline_mm_ = kFirstBaselineMm;
};

}  // namespace

Status write_qna_document(std::string_view session_id, const std::vector<QnaEntry>& entries, std::FILE* out) {
  try {
    ReportBuilder report(session_id);
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string number = std::to_string(i + 1);
      report.add_line("Q" + number + ". " + entries[i].question);
      report.add_line("A" + number + ". " + entries[i].answer);
    }
    report.write(out);
    return Done{};
  } catch (const std::exception& e) {
    return Error{e.what()};
  }
}

}  // namespace tavrel::reports
