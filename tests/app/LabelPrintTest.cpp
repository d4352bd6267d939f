// Printing a label: the page's geometry, the page's dots, and real jobs on a print server of
// the test's own whose queues write what they receive to a file. The PDF that arrives is
// turned back into pixels by pdftoppm and compared dot for dot with the label's bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/LabelPrint.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "label/LabelFixture.h"
#include "tests/support/CaptureMessages.h"
#include "tests/support/CupsServer.h"
#include "tests/support/LabelEnvironment.h"
#include "tests/support/PdfPages.h"
#include "tests/support/RunProgram.h"

namespace {

using namespace labeltest;
using qeltest::PageSize;
using qeltest::Pbm;
using qeltest::Rasterise;
using qeltest::SameDots;

constexpr VariableId kLine = 901, kRect = 902, kSimple = 911, kCode = 906;

int CountDots(const LabelBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) n += b.Dot(x, y);
  return n;
}

class LabelPrint : public EngineWithFonts {
 protected:
  void SetUp() override {
    EngineWithFonts::SetUp();
    ASSERT_TRUE(combination_.LoadFieldDatabase());
    combination_.SetSizeTable(SizeTable());
  }
  void TearDown() override {
    label_.reset();
    EngineWithFonts::TearDown();
  }
  // A label of SIZE 80 x 60 mm at 8 dots per millimetre with a frame, a line, a number and a
  // barcode, its layout area at pos.
  void MakeLabel(MicrometreCoord posX = 0, MicrometreCoord posY = 0, MicrometreCoord areaX = 80000,
                 MicrometreCoord areaY = 60000) {
    CLayoutAttrs a;
    a.DEVICE_TYPE = kDeviceVy;
    a.SIZE_X = 80000;
    a.SIZE_Y = 60000;
    a.LABEL_X = areaX;
    a.LABEL_Y = areaY;
    a.POS_X = posX;
    a.POS_Y = posY;
    label_ = std::make_unique<CLabel>(a, &combination_);
    Put(kRect, {1000, 1000, 30000, 20000});
    Put(kLine, {2000, 25000, 60000, 25500});
    Put(kSimple, {3000, 30000, 40000, 36000});
    Put(kCode, {5000, 38000, 60000, 50000});
    label_->RenderFields(true);
  }
  void Put(VariableId id, const Rect& micrometres) {
    EXPECT_TRUE(label_->CreateField(id, micrometres)) << id;
    label_->RedoCommands();
  }
  std::string File(const std::string& name) const { return scratch_.file(name); }

  qeltest::CaptureMessages messages_;
  qeltest::LabelEnvironment combination_{kDeviceVy};
  std::unique_ptr<CLabel> label_;
  qeltest::TempDir scratch_;
};

TEST(LabelPrintGeometry, PhysicalSizeOrOneDotPerPrinterPixel) {
  struct Case {
    Size dots;
    DotsPerMetre dpm;
    bool printerDots;
    double dpi;
    Size himetric;
    double widthPt, heightPt;
    double dpiY = 0;
  } cases[] = {
      // 80 x 60 mm at 8000 DPM.
      {{640, 480}, 8000, false, 0, {8000, 6000}, 8000 * 72 / 2540.0, 6000 * 72 / 2540.0},
      {{640, 480}, 8000, false, 600, {8000, 6000}, 8000 * 72 / 2540.0, 6000 * 72 / 2540.0},
      {{640, 480}, 8000, true, 300, {0, 0}, 640 * 72 / 300.0, 480 * 72 / 300.0},
      // 300 x 600 dpi: each axis at its own resolution.
      {{640, 480}, 8000, true, 300, {0, 0}, 640 * 72 / 300.0, 480 * 72 / 600.0, 600},
      // A dot printer of unknown resolution prints at the label's own.
      {{640, 480}, 8000, true, 0, {0, 0}, 640 * 72 / 203.2, 480 * 72 / 203.2},
      // 12 dots per millimetre: 100 dots are 833.33 hundredths, rounded.
      {{100, 50}, 12000, false, 0, {833, 417}, 833 * 72 / 2540.0, 417 * 72 / 2540.0},
      // Nothing to print.
      {{0, 480}, 8000, false, 0, {0, 0}, 0, 0},
      {{640, 480}, 0, false, 0, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    const PrintPageGeometry g = ComputePageGeometry(c.dots, c.dpm, c.printerDots, c.dpi, c.dpiY);
    SCOPED_TRACE(testing::Message() << c.dots.cx << "x" << c.dots.cy << " @" << c.dpm << " dots " << c.printerDots);
    EXPECT_EQ(g.himetric, c.himetric);
    EXPECT_NEAR(g.widthPt, c.widthPt, 1e-9);
    EXPECT_NEAR(g.heightPt, c.heightPt, 1e-9);
  }
}

TEST(LabelPrintGeometry, DotPrintersByTheFirstThreeLettersOfTheirDriver) {
  const std::pair<const char*, bool> cases[] = {
      {"Jev 203 Label", true}, {"JEV", true}, {"jev", true}, {"jEvx", true}, {"Je", false},
      {"", false},             {"xJev", false}, {"Generic PDF", false}, {"Jew", false},
  };
  for (const auto& [name, dots] : cases) EXPECT_EQ(IsDotPrinterDriver(name), dots) << name;
}

TEST_F(LabelPrint, PageHoldsTheLayoutAreasDotsAtItsPositionAndWhiteAround) {
  // A layout area of 60 x 50 mm, 10 mm from the left and 5 mm from the top.
  MakeLabel(10000, 5000, 60000, 50000);
  const LabelBitmap& area = label_->GetComposedBitmap();
  ASSERT_GT(CountDots(area), 1000);
  const LabelBitmap page = RenderLabelForPrint(*label_);
  ASSERT_EQ(page.width, 640);
  ASSERT_EQ(page.height, 480);
  const Size areaDots = label_->GetLabelSizeDots();
  int inside = 0;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const int ax = x - 80, ay = y - 40;
      const bool inArea = ax >= 0 && ay >= 0 && ax < areaDots.cx && ay < areaDots.cy;
      const bool want = inArea && area.Dot(ax, ay);
      inside += want;
      ASSERT_EQ(page.Dot(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(inside, CountDots(area));
}

TEST_F(LabelPrint, LayoutAreaBeyondTheLabelIsCutOff) {
  // The area reaches 20 mm beyond the label's right and bottom edges.
  MakeLabel(30000, 20000, 70000, 60000);
  const LabelBitmap page = RenderLabelForPrint(*label_);
  ASSERT_EQ(page.width, 640);
  const LabelBitmap& area = label_->GetComposedBitmap();
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const bool want = x >= 240 && y >= 160 && area.Dot(x - 240, y - 160);
      ASSERT_EQ(page.Dot(x, y), want) << x << "," << y;
    }
}

TEST_F(LabelPrint, PdfPageHasThePhysicalSizeAndTheDotsExactly) {
  MakeLabel();
  const LabelBitmap dots = RenderLabelForPrint(*label_);
  // Widths that are no multiple of 8 or 16 keep their last dots too.
  for (const Size size : {Size{640, 480}, Size{637, 101}}) {
    LabelBitmap cut;
    cut.Resize(size.cx, size.cy);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        if (dots.Dot(x, y) || x == size.cx - 1) cut.bits[y * cut.stride + x / 8] |= 0x80 >> (x % 8);
    const PrintPageGeometry g = ComputePageGeometry(size, 8000, false, 0);
    std::string error;
    const std::vector<std::uint8_t> pdf = MakeLabelPdf(cut, g, "Etikett Größe", &error);
    ASSERT_FALSE(pdf.empty()) << error;
    const std::string path = File("page.pdf");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    double w = 0, h = 0;
    ASSERT_TRUE(PageSize(path, File("info.txt"), &w, &h));
    EXPECT_NEAR(w, g.widthPt, 0.01);
    EXPECT_NEAR(h, g.heightPt, 0.01);
    Pbm back;
    ASSERT_TRUE(Rasterise(path, size, File("page"), &back));
    EXPECT_TRUE(SameDots(cut, back)) << size.cx;
  }
  // On a printer of another resolution the dots are scaled, never smoothed: at 600 dpi in
  // grey every pixel is black or white, and the PDF asks for no interpolation.
  {
    const std::string path = File("page.pdf");
    std::string error;
    const std::vector<std::uint8_t> pdf = MakeLabelPdf(dots, ComputePageGeometry({640, 480}, 8000, false, 0), "", &error);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    const std::string text(pdf.begin(), pdf.end());
    EXPECT_NE(text.find("/ImageMask true"), std::string::npos);
    EXPECT_EQ(text.find("/Interpolate true"), std::string::npos);
    ASSERT_EQ(qeltest::RunProgram({"pdftoppm", "-r", "600", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile",
                                   path, File("grey")}),
              0);
    const std::string pgm = qeltest::ReadAll(File("grey.pgm"));
    int w = 0, h = 0, max = 0, used = 0;
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &w, &h, &max, &used), 3);
    ASSERT_EQ(pgm.size(), static_cast<std::size_t>(used + 1) + static_cast<std::size_t>(w) * h);
    EXPECT_NEAR(w, 80 / 25.4 * 600, 1.5);
    int grey = 0, black = 0;
    for (std::size_t i = used + 1; i < pgm.size(); ++i) {
      const auto v = static_cast<unsigned char>(pgm[i]);
      grey += v != 0 && v != 255;
      black += v == 0;
    }
    EXPECT_EQ(grey, 0);
    // Each dot became about 2.95 x 2.95 pixels.
    EXPECT_NEAR(black / (600 / 203.2) / (600 / 203.2), CountDots(dots), CountDots(dots) * 0.05);
  }
  std::string error;
  EXPECT_TRUE(MakeLabelPdf(LabelBitmap{}, ComputePageGeometry({0, 0}, 8000, false, 0), "", &error).empty());
  EXPECT_FALSE(error.empty());
}

TEST_F(LabelPrint, LabelTooLargeToPrintFailsClearlyAndWritesNothing) {
  CLayoutAttrs a;
  a.DEVICE_TYPE = kDeviceVy;
  a.SIZE_X = 5000000;  // 5 m, 40000 dots
  label_ = std::make_unique<CLabel>(a, &combination_);
  EXPECT_EQ(RenderLabelForPrint(*label_).width, 0);
  LabelPrintRequest request;
  request.fileName = Utf8ToUtf16(File("gross.prn"));
  const LabelPrintResult result = PrintLabel(*label_, request);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(messages_.count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(File("gross.prn")));
}

// The print server of the test, with a label printer (driver "jev...", 300 dpi) and an
// office printer (600 dpi) that prints at the physical size.
class LabelPrintJobs : public LabelPrint {
 protected:
  void SetUp() override {
    LabelPrint::SetUp();
    std::string why;
    if (!server_.Start(&why)) GTEST_SKIP() << "no print server can run here: " << why;
    ASSERT_TRUE(server_.AddPrinter("Buero", "Generic PDF Office", 600, &why)) << why;
    ASSERT_TRUE(server_.AddPrinter("Etiketten", "jevtest Label 300", 300, &why)) << why;
    MakeLabel(10000, 5000, 60000, 50000);
  }
  qeltest::CupsServer server_;
};

TEST_F(LabelPrintJobs, PrinterListShowsDriversAndResolutions) {
  std::string error;
  const std::vector<PrinterInfo> list = ListPrinters(&error);
  ASSERT_EQ(list.size(), 2u) << error;
  EXPECT_EQ(list[0].name, "Buero");
  EXPECT_EQ(list[0].makeAndModel, "Generic PDF Office");
  EXPECT_EQ(list[0].dpiX, 600);
  EXPECT_EQ(list[1].name, "Etiketten");
  EXPECT_EQ(list[1].dpiX, 300);
  PrinterInfo info;
  ASSERT_TRUE(QueryPrinter("Etiketten", &info, &error)) << error;
  EXPECT_TRUE(IsDotPrinterDriver(info.makeAndModel));
  EXPECT_FALSE(QueryPrinter("Fehlt", &info, &error));
}

TEST_F(LabelPrintJobs, OfficePrinterGetsThePhysicalSizeLabelPrinterOneDotPerPixel) {
  const LabelBitmap dots = RenderLabelForPrint(*label_);
  struct Case {
    const char* printer;
    bool printerDots;
    double widthPt, heightPt;
  } cases[] = {
      // 80 x 60 mm; read back at 203.2 dpi, the label's 8 dots per millimetre.
      {"Buero", false, 80 / 25.4 * 72, 60 / 25.4 * 72},
      // 640 x 480 pixels at the printer's 300 dpi.
      {"Etiketten", true, 640 / 300.0 * 72, 480 / 300.0 * 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    LabelPrintRequest request;
    request.printer = c.printer;
    request.title = "Etikett 1";
    const LabelPrintResult result = PrintLabel(*label_, request);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_GT(result.jobId, 0);
    EXPECT_EQ(result.printerDots, c.printerDots);
    ASSERT_TRUE(server_.WaitForOutput(c.printer));
    const std::string out = server_.OutputOf(c.printer);
    double w = 0, h = 0;
    ASSERT_TRUE(PageSize(out, File("info.txt"), &w, &h));
    EXPECT_NEAR(w, c.widthPt, 0.01);
    EXPECT_NEAR(h, c.heightPt, 0.01);
    Pbm back;
    ASSERT_TRUE(Rasterise(out, Size{640, 480}, File(c.printer), &back));
    EXPECT_TRUE(SameDots(dots, back));
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(LabelPrintJobs, FailuresReportTheMessageAndSendNothing) {
  LabelPrintRequest unknown;
  unknown.printer = "Fehlt";
  EXPECT_FALSE(PrintLabel(*label_, unknown).ok);
  ASSERT_EQ(messages_.count(), 1u);
  EXPECT_EQ(messages_.text(0), "Der Druckauftrag konnte nicht gestartet werden.");

  // No default printer and no file.
  messages_.clear();
  EXPECT_FALSE(PrintLabel(*label_, LabelPrintRequest{}).ok);
  EXPECT_EQ(messages_.count(), 1u);

  // A file that cannot be written leaves the one that was there.
  messages_.clear();
  LabelPrintRequest toFile;
  toFile.printer = "Buero";
  toFile.fileName = Utf8ToUtf16(File("kein/Ordner/Ausgabe.prn"));
  EXPECT_FALSE(PrintLabel(*label_, toFile).ok);
  EXPECT_EQ(messages_.count(), 1u);
  cups_job_t* jobs = nullptr;
  EXPECT_EQ(cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL), 0);
  cupsFreeJobs(0, jobs);
}

TEST_F(LabelPrintJobs, PrintToFileWritesTheJobThePrinterWouldGet) {
  LabelPrintRequest request;
  request.printer = "Etiketten";
  request.fileName = Utf8ToUtf16(File("Ausgabe.prn"));
  std::ofstream(File("Ausgabe.prn")) << "alt";
  const LabelPrintResult result = PrintLabel(*label_, request);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.jobId, 0);
  EXPECT_TRUE(result.printerDots);
  Pbm back;
  ASSERT_TRUE(Rasterise(File("Ausgabe.prn"), Size{640, 480}, File("file"), &back));
  EXPECT_TRUE(SameDots(RenderLabelForPrint(*label_), back));
}

}  // namespace
