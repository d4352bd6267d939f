/*
 * Draws a label into a 1-bit bitmap, wraps that as a black mask on a one-page PDF, and writes the
 * PDF to a file or sends it to CUPS as a job. PrintLabel drives the whole path: it chooses and
 * queries the printer, renders, computes the page size, makes the PDF and delivers it. The
 * printer's make and model decide whether a label dot becomes one printer dot or the label keeps
 * its physical size. An empty bitmap or an empty PDF is how a failed step reports itself to the
 * next one.
 */
#include "app/LabelPrint.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "foundation/Message.h"
#include "foundation/MulDiv.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/LabelView.h"
#include "platform/File.h"

namespace qel {

namespace {

// The largest image side the PDF writer takes.
constexpr int kMaxPrintDots = 32767;

// Red is the lowest byte. The weights add up to 1000, so grey 128 counts as white and 127 as
// black; pure green (149685) stays unprinted, pure red (76245) prints.
bool IsWhite(std::uint32_t colour) {
  // Whatever is light enough stays unprinted, as on a black-on-white stretch.
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

// The label's surface for printing: 1 bit per dot, the layout area placed at an offset
// inside the whole label and clipped to it.
class CPrintContext : public CDrawContext {
 public:
  CPrintContext(LabelBitmap& target, Point offset) : m_bm(target), m_offset(offset) {}

  // Four strips, each one dot thick, lie inside the rectangle, whose right and bottom edges are
  // exclusive. A white pen draws nothing here, whereas a white FillRect clears dots.
  void FrameRect(const Rect& rect, const QelPen& pen) override {
    if (IsWhite(pen.colour) || IsRectEmpty(rect)) return;
    Fill(Rect{rect.left, rect.top, rect.right, rect.top + 1}, true);
    Fill(Rect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, true);
    Fill(Rect{rect.left, rect.top, rect.left + 1, rect.bottom}, true);
    Fill(Rect{rect.right - 1, rect.top, rect.right, rect.bottom}, true);
  }
  // The tracker and the drag rectangle leave no dots on the printed label.
  void DrawTracker(const Rect&) override {}
  void FillRect(const Rect& rect, std::uint32_t colour) override { Fill(rect, !IsWhite(colour)); }
  // The area is in the bitmap's own coordinates and is clipped to it, so no read leaves a row. Set
  // bits invert the target, so black on a black fill comes out white.
  void XorBitmap(const MonoBitmapView& bitmap, const Rect& area) override {
    const Rect a = IntersectRects(area, Rect{0, 0, bitmap.width, bitmap.height});
    for (int y = a.top; y < a.bottom; ++y) {
      const std::uint8_t* row = bitmap.bits + static_cast<std::size_t>(y) * bitmap.stride;
      for (int x = a.left; x < a.right; ++x)
        if (row[x / 8] & (0x80 >> (x % 8))) Flip(x + m_offset.x, y + m_offset.y);
    }
  }
  void DrawDragRect(const Rect&, Size, const Rect&) override {}

 private:
  void Fill(const Rect& rect, bool black) {
    // The offset is applied before clipping, so the limits are those of the whole label.
    const Rect r = IntersectRects(OffsetRect(rect, m_offset), Rect{0, 0, m_bm.width, m_bm.height});
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        // The leftmost dot is the highest bit: x = 10 is byte 1, mask 0x20.
        std::uint8_t& byte = m_bm.bits[static_cast<std::size_t>(y) * m_bm.stride + x / 8];
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        byte = black ? (byte | mask) : (byte & ~mask);
      }
  }
  // Tests each dot, because XorBitmap clips to the source bitmap and not to the page.
  void Flip(int x, int y) {
    if (x < 0 || y < 0 || x >= m_bm.width || y >= m_bm.height) return;
    m_bm.bits[static_cast<std::size_t>(y) * m_bm.stride + x / 8] ^= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }

  LabelBitmap& m_bm;
  Point m_offset;
};

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40 and
// finally 0x80.
std::uint8_t ReverseBits(std::uint8_t b) {
  b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Cairo's stream callback. The closure is the output vector, which must live until the PDF surface
// is finished.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct IppDeleter {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

const char* const kPrinterAttributes[] = {"printer-name", "printer-info", "printer-location",
                                          "printer-make-and-model", "printer-resolution-default"};

// The printer's attributes from one group of an answer (one printer); the attribute after
// the group.
ipp_attribute_t* ReadPrinterGroup(ipp_t* answer, ipp_attribute_t* first, PrinterInfo* info) {
  // ippNextAttribute moves a cursor kept inside the answer, so first must be the attribute the
  // cursor stands on. The loop stops at the first attribute of another group, such as the
  // separator between two printers.
  ipp_attribute_t* a = first;
  for (; a && ippGetGroupTag(a) == IPP_TAG_PRINTER; a = ippNextAttribute(answer)) {
    const char* name = ippGetName(a);
    if (!name) continue;
    const char* s = ippGetString(a, 0, nullptr);
    if (!std::strcmp(name, "printer-name") && s) info->name = s;
    else if (!std::strcmp(name, "printer-info") && s) info->info = s;
    else if (!std::strcmp(name, "printer-location") && s) info->location = s;
    else if (!std::strcmp(name, "printer-make-and-model") && s) info->makeAndModel = s;
    else if (!std::strcmp(name, "printer-resolution-default") && ippGetValueTag(a) == IPP_TAG_RESOLUTION) {
      int y = 0;
      ipp_res_t units = IPP_RES_PER_INCH;
      // Adding 0.5 rounds to the nearest whole number: 118 dots per centimetre give 299.72 and so
      // 300 per inch.
      const int x = ippGetResolution(a, 0, &y, &units);
      // Per centimetre to per inch.
      info->dpiX = units == IPP_RES_PER_CM ? static_cast<int>(x * 2.54 + 0.5) : x;
      info->dpiY = units == IPP_RES_PER_CM ? static_cast<int>(y * 2.54 + 0.5) : y;
    }
  }
  return a;
}

// A null or empty text is replaced, so a failure carries some reason.
std::string LastCupsError() {
  const char* s = cupsLastErrorString();
  return s && *s ? s : "print system error";
}

// Borrowed: nothing here deletes the target, so whoever sets it must take it back before
// destroying it.
CLabelPrintTarget* g_printTarget = nullptr;

}  // namespace

LabelBitmap RenderLabelForPrint(CLabel& label) {
  LabelBitmap page;
  const Size size = label.GetLayoutAttrs().GetSizeDots();
  // Attributes from a damaged file may ask for metres of label: no page of such a size is made.
  if (size.cx > kMaxPrintDots || size.cy > kMaxPrintDots) return page;
  page.Resize(size.cx, size.cy);
  // A page without dots is returned as it is; MakeLabelPdf refuses it, and PrintLabel then reports
  // the failure.
  if (page.width <= 0 || page.height <= 0) return page;
  CPrintContext dc(page, label.GetPosDots());
  label.Draw(&dc, true);
  return page;
}

PrintPageGeometry ComputePageGeometry(Size dots, DotsPerMetre dpm, bool printerDots, double printerDpi,
                                      double printerDpiY) {
  PrintPageGeometry g;
  g.dots = dots;
  g.printerDots = printerDots;
  // Returns before any page size is computed, which also keeps zero out of the divisions below.
  if (dpm <= 0 || dots.cx <= 0 || dots.cy <= 0) return g;
  if (printerDots) {
    // One label dot becomes one printer dot, so 600 dots at 300 dpi make 144 points. If the
    // printer gave no resolution, the label's own is used: 11811 dots per metre are about 300 dpi.
    // The vertical value falls back to the horizontal one.
    const double dpiX = printerDpi > 0 ? printerDpi : dpm * 0.0254;
    const double dpiY = printerDpi > 0 && printerDpiY > 0 ? printerDpiY : dpiX;
    g.widthPt = dots.cx * 72.0 / dpiX;
    g.heightPt = dots.cy * 72.0 / dpiY;
    return g;
  }
  // Hundredths of a millimetre, 2540 to the inch: 1200 dots at 12000 per metre are 10000 units, or
  // about 283.46 points. Plain int multiplication would overflow from 21475 dots on.
  g.himetric = Size{MulDiv(dots.cx, 100000, static_cast<std::int32_t>(dpm)),
                    MulDiv(dots.cy, 100000, static_cast<std::int32_t>(dpm))};
  g.widthPt = g.himetric.cx * 72.0 / 2540.0;
  g.heightPt = g.himetric.cy * 72.0 / 2540.0;
  return g;
}

// Compares the first three characters, ignoring ASCII case independently of the locale: "JEV 1"
// matches, "a jev" does not.
bool IsDotPrinterDriver(std::string_view driverName) {
  if (driverName.size() < 3) return false;
  constexpr char kJev[] = "jev";
  for (int i = 0; i < 3; ++i) {
    const char c = driverName[i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kJev[i]) return false;
  }
  return true;
}

// An empty result means failure, with the reason in error if the caller passed one.
std::vector<std::uint8_t> MakeLabelPdf(const LabelBitmap& dots, const PrintPageGeometry& page,
                                       const std::string& title, std::string* error) {
  std::vector<std::uint8_t> out;
  if (dots.width <= 0 || dots.height <= 0 || page.widthPt <= 0 || page.heightPt <= 0) {
    if (error) *error = "the label has no size";
    return out;
  }
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, dots.width, dots.height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    if (error) *error = "no memory for the label's dots";
    return out;
  }
  // Cairo packs 1-bit pixels into native 32-bit words: on a little-endian machine the
  // leftmost dot is the lowest bit of each byte.
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  // Cairo pads rows to 32-bit words, so the two strides can differ and rows are copied one by one:
  // a width of 100 needs 13 bytes of dots in a 16-byte row. Clearing the row first defines the
  // padding.
  const int stride = cairo_image_surface_get_stride(mask);
  const int rowBytes = (dots.width + 7) / 8;
  for (int y = 0; y < dots.height; ++y) {
    const std::uint8_t* src = dots.bits.data() + static_cast<std::size_t>(y) * dots.stride;
    unsigned char* dst = data + static_cast<std::size_t>(y) * stride;
    std::memset(dst, 0, stride);
    for (int i = 0; i < rowBytes; ++i)
      dst[i] = std::endian::native == std::endian::little ? ReverseBits(src[i]) : src[i];
    // Dots beyond the width are never shown.
    if (dots.width % 8) {
      const int keep = dots.width % 8;
      // For a width of 13, keep is 5 and the low byte of 0xFF00 >> 5 is 0xF8, the five leftmost
      // dots. The mask is reversed along with the data.
      const std::uint8_t m = static_cast<std::uint8_t>(0xFF00 >> keep);
      dst[rowBytes - 1] &= std::endian::native == std::endian::little ? ReverseBits(m) : m;
    }
  }
  cairo_surface_mark_dirty(mask);

  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(AppendBytes, &out, page.widthPt, page.heightPt);
  if (!title.empty()) cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, "Qelstudio");
  cairo_t* cr = cairo_create(pdf);
  // From here one unit is one dot, scaled separately in each direction because the two resolutions
  // may differ.
  cairo_scale(cr, page.widthPt / dots.width, page.heightPt / dots.height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  // Each dot a sharp square: a smoothed image would print grey edges.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Black is painted only through the set dots; the others put nothing on the paper.
  cairo_mask(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_show_page(cr);
  // Read now because the context is gone after cairo_destroy. Finishing the surface then writes
  // the rest of the PDF through AppendBytes, so out is complete only after that call.
  const cairo_status_t drawn = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const cairo_status_t finished = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(mask);
  if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
    if (error) *error = cairo_status_to_string(drawn != CAIRO_STATUS_SUCCESS ? drawn : finished);
    // Partial output is dropped, since PrintLabel takes any bytes for a whole PDF.
    out.clear();
  }
  return out;
}

PrintPageGeometry PageGeometryOn(Size dots, DotsPerMetre dpm, const PrinterInfo* printer) {
  // A null printer, or one with another driver, gets the physical size, and its resolution is
  // ignored.
  const bool printerDots = printer && IsDotPrinterDriver(printer->makeAndModel);
  return ComputePageGeometry(dots, dpm, printerDots, printerDots ? printer->dpiX : 0,
                             printerDots ? printer->dpiY : 0);
}

std::vector<PrinterInfo> ListPrinters(std::string* error) {
  std::vector<PrinterInfo> list;
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kPrinterAttributes)), nullptr, kPrinterAttributes);
  // cupsDoRequest frees the request itself, so only the answer needs an owner.
  IppPtr answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  // Status codes up to IPP_STATUS_OK_CONFLICTING are successes, some with remarks; higher ones are
  // errors.
  if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    // No printers is an answer too, not an error.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return list;
    if (error) *error = LastCupsError();
    return list;
  }
  ipp_attribute_t* a = ippFirstAttribute(answer.get());
  // Attributes ahead of and between the printer groups are stepped over. ReadPrinterGroup returns
  // the attribute behind its group, so the loop must not advance again after it.
  while (a) {
    if (ippGetGroupTag(a) != IPP_TAG_PRINTER) {
      a = ippNextAttribute(answer.get());
      continue;
    }
    PrinterInfo info;
    a = ReadPrinterGroup(answer.get(), a, &info);
    if (!info.name.empty()) list.push_back(std::move(info));
  }
  const std::string def = DefaultPrinterName();
  for (PrinterInfo& p : list) p.isDefault = p.name == def;
  std::sort(list.begin(), list.end(), [](const PrinterInfo& a, const PrinterInfo& b) { return a.name < b.name; });
  return list;
}

bool QueryPrinter(const std::string& name, PrinterInfo* info, std::string* error) {
  if (name.empty()) {
    if (error) *error = "no printer";
    return false;
  }
  char uri[1024];
  // The assembling call encodes the printer's name, so a space or other reserved character in it
  // cannot break the address. It fails if the result does not fit the buffer.
  if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                       "/printers/%s", name.c_str()) != HTTP_URI_STATUS_OK) {
    if (error) *error = "the printer's name cannot be used";
    return false;
  }
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(kPrinterAttributes)), nullptr, kPrinterAttributes);
  IppPtr answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
  if (!answer || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    if (error) *error = LastCupsError();
    return false;
  }
  // Filled apart from *info, which therefore keeps its old contents on failure.
  PrinterInfo got;
  ipp_attribute_t* first = ippFirstAttribute(answer.get());
  while (first && ippGetGroupTag(first) != IPP_TAG_PRINTER) first = ippNextAttribute(answer.get());
  ReadPrinterGroup(answer.get(), first, &got);
  if (got.name.empty()) got.name = name;
  *info = std::move(got);
  return true;
}

std::string DefaultPrinterName() {
  const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
  return name ? name : "";
}

LabelPrintResult PrintLabel(CLabel& label, const LabelPrintRequest& request) {
  LabelPrintResult result;
  // The default printer is looked up only when neither a printer nor a file is named. A file
  // request that names a printer still takes that printer's page geometry.
  const std::string printer = request.printer.empty() && request.fileName.empty() ? DefaultPrinterName()
                                                                                   : request.printer;
  // The user sees a general message, while the specific reason goes to the caller in result.error.
  auto fail = [&](std::string why) {
    result.ok = false;
    result.error = std::move(why);
    QelAppMessageBox(LoadQelString(kMsgPrintJobFailed), MB_OK | MB_ICONWARNING);
    return result;
  };
  if (printer.empty() && request.fileName.empty()) return fail("no printer");

  // A printer that does not answer keeps the physical size.
  PrinterInfo info;
  const bool known = !printer.empty() && QueryPrinter(printer, &info, nullptr);
  const LabelBitmap dots = RenderLabelForPrint(label);
  const PrintPageGeometry page =
      PageGeometryOn(Size{dots.width, dots.height}, label.GetLayoutAttrs().DPM, known ? &info : nullptr);
  result.printerDots = page.printerDots;
  std::string why;
  const std::vector<std::uint8_t> pdf = MakeLabelPdf(dots, page, request.title, &why);
  if (pdf.empty()) return fail(why);

  if (!request.fileName.empty()) {
    // Beside the file, then over it: a job that fails leaves the file that was there.
    if (!plat::WriteFileAtomic(Utf16ToUtf8(request.fileName),
                               std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size())))
      return fail("the file cannot be written");
    result.ok = true;
    return result;
  }

  cups_option_t* options = nullptr;
  int count = 0;
  // Copies are held to 1 through 999, so 0 prints one. Each cupsAddOption call returns the new
  // count and may move the array, so both must be passed on to the next call.
  count = cupsAddOption("copies", std::to_string(std::clamp(request.copies, 1, 999)).c_str(), count, &options);
  // The page is the label: never fitted to the printer's paper.
  count = cupsAddOption("print-scaling", "none", count, &options);
  const std::string title = request.title.empty() ? "Qelstudio" : request.title;
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.c_str(), title.c_str(), count, options);
  bool sent = false;
  if (job > 0 &&
      cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
          HTTP_STATUS_CONTINUE) {
    sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(pdf.data()), pdf.size()) ==
           HTTP_STATUS_CONTINUE;
    // The document is closed either way; only a whole one counts.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str());
    sent = sent && finished <= IPP_STATUS_OK_CONFLICTING;
  }
  // Taken before the cancel below, which would replace CUPS's last error with its own.
  const std::string cupsError = LastCupsError();
  cupsFreeOptions(count, options);
  if (!sent) {
    // A job that was created but not fully sent is cancelled, so that it does not stay in the
    // queue.
    if (job > 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), job, 0);
    return fail(cupsError);
  }
  result.ok = true;
  result.jobId = job;
  return result;
}

void SetLabelPrintTarget(CLabelPrintTarget* target) { g_printTarget = target; }
CLabelPrintTarget* GetLabelPrintTarget() { return g_printTarget; }

}  // namespace qel
