#include "app/reports/evidence_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>

namespace tavrel::reports {
namespace {

constexpr double kPageWidth = 595.27566;  // A4 in points
constexpr double kPageHeight = 841.88976;
constexpr double kMargin = 56.7;  // 20 mm

struct Style {
  const char* font;
  double space_before;  // points above the line's first row
};

Style style_of(LineStyle style) {
  switch (style) {
    case LineStyle::Title:
      return {"DejaVu Sans Bold 16", 0};
    case LineStyle::Heading:
      return {"DejaVu Sans Bold 12", 12};
    case LineStyle::Item:
      return {"DejaVu Sans 10", 2};
    case LineStyle::Note:
      return {"DejaVu Sans Oblique 9", 10};
    case LineStyle::Text:
      break;
  }
  return {"DejaVu Sans 10", 2};
}

cairo_status_t write_to(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::FILE*>(closure);
  return std::fwrite(data, 1, length, out) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Surface = std::unique_ptr<cairo_surface_t, Freer<cairo_surface_t, cairo_surface_destroy>>;
using Context = std::unique_ptr<cairo_t, Freer<cairo_t, cairo_destroy>>;
using FontDescription = std::unique_ptr<PangoFontDescription, Freer<PangoFontDescription, pango_font_description_free>>;
void unref(PangoLayout* layout) { g_object_unref(layout); }
using Layout = std::unique_ptr<PangoLayout, Freer<PangoLayout, unref>>;

// Writes one line's wrapped rows from `y` down, starting a new page
// whenever the next row would cross the bottom margin; answers the y below
// the last row.
double draw_line(cairo_t* cr, const EvidenceLine& line, double y) {
  const Style style = style_of(line.style);
  const double indent = line.style == LineStyle::Item ? 14 : 0;
  Layout layout(pango_cairo_create_layout(cr));
  FontDescription font(pango_font_description_from_string(style.font));
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_width(layout.get(), pango_units_from_double(kPageWidth - 2 * kMargin - indent));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout.get(), line.text.data(), static_cast<int>(line.text.size()));

  y += style.space_before;
  PangoLayoutIter* rows = pango_layout_get_iter(layout.get());
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(rows, nullptr, &logical);
    const double height = pango_units_to_double(logical.height);
    if (y + height > kPageHeight - kMargin && y > kMargin) {
      cairo_show_page(cr);
      y = kMargin;
    }
    const double baseline = pango_units_to_double(pango_layout_iter_get_baseline(rows) - logical.y);
    cairo_move_to(cr, kMargin + indent + pango_units_to_double(logical.x), y + baseline);
    pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(rows));
    y += height;
  } while (pango_layout_iter_next_line(rows));
  pango_layout_iter_free(rows);
  return y;
}

}  // namespace

Status write_evidence_document(const EvidenceReport& report, std::FILE* out) {
  Surface surface(cairo_pdf_surface_create_for_stream(write_to, out, kPageWidth, kPageHeight));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, report.title.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Tavrel");
  {
    Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    double y = kMargin;
    for (const EvidenceLine& line : report.lines) y = draw_line(cr.get(), line, y);
  }
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) return Error{cairo_status_to_string(status)};
  return Done{};
}

}  // namespace tavrel::reports
