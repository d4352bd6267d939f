#pragma once
// Printing a label without windows: the page as the label's dots alone, its size on paper,
// the page written as PDF, and the job handed to the print system (CUPS). The dots reach
// the printer as the engine rendered them: one 1-bit image drawn without smoothing, either
// at the label's physical size or one label dot per printer pixel on label printers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Units.h"
#include "label/Label.h"

namespace qel {

// "Der Druckauftrag konnte nicht gestartet werden."
constexpr std::uint32_t kMsgPrintJobFailed = 61702;

// Whole label (SIZE in dots), white, the layout area's dots at POS; what lies beyond the
// label is cut off. The label draws with its printing flag: no grid, no decorations. A
// label beyond 32767 dots either way gives an empty page (nothing to print).
LabelBitmap RenderLabelForPrint(CLabel& label);

// Where the page's dots land. Physical: the label's size in hundredths of a millimetre
// (dots x 100000 / DPM); printer dots: one label dot per printer pixel at printerDpi.
struct PrintPageGeometry {
  Size dots;                 // label size in dots
  bool printerDots = false;  // one label dot per printer pixel
  Size himetric;             // physical size, hundredths of a millimetre (physical form only)
  double widthPt = 0, heightPt = 0;  // the page in PDF points (1/72 inch)
};
// A printer resolution of 0 (unknown) prints one dot per pixel at the label's resolution;
// a vertical resolution of 0 is the horizontal one.
PrintPageGeometry ComputePageGeometry(Size dots, DotsPerMetre dpm, bool printerDots, double printerDpi,
                                      double printerDpiY = 0);

// Label printers print one label dot per printer pixel: their driver name begins with
// "Jev" (its first three characters, ignoring case).
bool IsDotPrinterDriver(std::string_view driverName);

// The page as PDF bytes: one page of the geometry's size with the dots as a 1-bit image
// mask, drawn without interpolation. Empty on failure, with error set.
std::vector<std::uint8_t> MakeLabelPdf(const LabelBitmap& dots, const PrintPageGeometry& page,
                                       const std::string& title, std::string* error);

// A printer as the print system lists it.
struct PrinterInfo {
  std::string name;          // the queue's name, as jobs name it
  std::string info;          // description shown to the user
  std::string location;
  std::string makeAndModel;  // the driver's name
  bool isDefault = false;
  int dpiX = 0, dpiY = 0;    // default resolution; 0 unknown
};

// The page on a printer: one dot per printer pixel on a label printer, else the physical
// size; no printer (null) prints the physical size.
PrintPageGeometry PageGeometryOn(Size dots, DotsPerMetre dpm, const PrinterInfo* printer);

// The print system's printers; empty with error set when it cannot be reached.
std::vector<PrinterInfo> ListPrinters(std::string* error);
// The printer's attributes (driver, resolution); false with error when it cannot be asked.
bool QueryPrinter(const std::string& name, PrinterInfo* info, std::string* error);
// The default printer's name; empty for none.
std::string DefaultPrinterName();

// One print of a label: what the print dialog or the command line chose.
struct LabelPrintRequest {
  std::string printer;       // empty: the default printer
  int copies = 1;
  std::u16string fileName;   // not empty: the job goes to this file instead of a printer
  std::string title;         // the job's name
};

struct LabelPrintResult {
  bool ok = false;
  int jobId = 0;             // the print system's job, 0 for a file
  bool printerDots = false;  // printed one dot per printer pixel
  std::string error;         // why it failed (for the log; the user sees message 61702)
};

// Prepares, renders and sends the label: the printer is asked for its driver and
// resolution (a printer that does not answer keeps the physical size), the page is made
// and handed over as one job. A failure reports message 61702 and sends nothing.
LabelPrintResult PrintLabel(CLabel& label, const LabelPrintRequest& request);

// The print of the command line (switch PRINT) as the windows provide it: the active
// label printed on the named printer (empty: the default one) without any dialog. The
// window layer installs it; none is installed without windows.
class CLabelPrintTarget {
 public:
  virtual ~CLabelPrintTarget() = default;
  virtual bool PrintActiveLabel(const std::u16string& printerName) = 0;
};
void SetLabelPrintTarget(CLabelPrintTarget* target);
CLabelPrintTarget* GetLabelPrintTarget();

}  // namespace qel
