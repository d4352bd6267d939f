// Printing from the label window on a print server of the test's own: the print dialog, the
// printer set-up, the command line's print without any dialog, printing to a file, and the
// print preview opened, zoomed and closed. Every job is read back with poppler's tools and
// compared dot for dot with the label's bitmap.
#include <wx/button.h>
#include <wx/modalhook.h>

#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "app/LabelDocument.h"
#include "engine/EngineFixture.h"
#include "app/LabelPrint.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/PrintPreview.h"
#include "app/ui/QelView.h"
#include "app/ui/QelViewPrint.h"
#include "foundation/TextConv.h"
#include "label/Label.h"
#include "support/AnswerFileDialogs.h"
#include "support/CupsServer.h"
#include "support/LabelEnvironment.h"
#include "support/PdfPages.h"

namespace {

using namespace qel;
using uitest::Expect;
using uitest::WaitFor;

constexpr VariableId kRect = 902, kLine = 901;

// While it lives, any modal dialog fails the test and is answered with cancel unseen.
class NoDialog : public wxModalDialogHook {
 public:
  NoDialog() { Register(); }
  ~NoDialog() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    ADD_FAILURE() << "a dialog was shown: " << dialog->GetTitle();
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

CPrintPreviewFrame* OpenPreview() {
  for (wxWindow* w : wxTopLevelWindows)
    if (auto* p = dynamic_cast<CPrintPreviewFrame*>(w); p && !p->IsBeingDeleted()) return p;
  return nullptr;
}

// The labels of the shell's stand-in project have no combination and so draw nothing; this
// host gives new labels one with the shipped variables and a size table.
class HostWithCombination : public CLabelHost {
 public:
  HostWithCombination() : m_previous(GetLabelHost()) {
    m_ok = m_env.LoadFieldDatabase();
    m_env.SetSizeTable(std::vector<std::uint8_t>(6 * 28, 0));
    SetLabelHost(this);
  }
  ~HostWithCombination() override { SetLabelHost(m_previous); }
  bool ok() const { return m_ok; }
  CLabelEnvironment* GetCurrentEnvironment() const override { return &m_env; }
  void SetProjectModified() override {
    if (m_previous) m_previous->SetProjectModified();
  }
  CLabelShell* GetShell() const override { return m_previous ? m_previous->GetShell() : nullptr; }

 private:
  CLabelHost* m_previous;
  mutable qeltest::LabelEnvironment m_env{2};
  bool m_ok = false;
};

class Printing : public uitest::Shell {
 protected:
  void SetUp() override {
    Shell::SetUp();
    if (IsSkipped()) return;
    std::string why;
    if (!server.Start(&why)) GTEST_SKIP() << "no print server can run here: " << why;
    ASSERT_TRUE(server.AddPrinter("Buero", "Generic PDF Office", 600, &why)) << why;
    ASSERT_TRUE(server.AddPrinter("Etiketten", "JEV Label 300", 300, &why)) << why;
    Start();
    engine = std::make_unique<enginetest::RunningEngine>(dir.str());
    host = std::make_unique<HostWithCombination>();
    ASSERT_TRUE(host->ok());
    ProjectWithLabels(1);
    child = frame().ActiveChild();
    ASSERT_NE(child, nullptr);
    label = child->GetView()->GetLabelObject();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->CreateDeviceLayout());
    label->CreateField(kRect, Rect{2000, 2000, 30000, 20000});
    label->RedoCommands();
    label->CreateField(kLine, Rect{4000, 30000, 50000, 31000});
    label->RedoCommands();
    label->RenderFields(true);
    child->GetView()->OnUpdate();
    // Something to compare: the frame and the line are there.
    const LabelBitmap dots = RenderLabelForPrint(*label);
    int black = 0;
    for (int y = 0; y < dots.height; ++y)
      for (int x = 0; x < dots.width; ++x) black += dots.Dot(x, y);
    ASSERT_GT(black, 500);
  }
  void TearDown() override {
    if (CPrintPreviewFrame* p = OpenPreview()) p->Destroy();
    Shell::TearDown();
    host.reset();
    engine.reset();
  }
  // The job the queue received, against the label's page.
  void ExpectPrinted(const std::string& queue, const LabelBitmap& dots) {
    ASSERT_TRUE(server.WaitForOutput(queue));
    qeltest::Pbm back;
    ASSERT_TRUE(qeltest::Rasterise(server.OutputOf(queue), Size{dots.width, dots.height}, dir.file(queue), &back));
    EXPECT_TRUE(qeltest::SameDots(dots, back));
  }

  qeltest::CupsServer server;
  std::unique_ptr<enginetest::RunningEngine> engine;
  std::unique_ptr<HostWithCombination> host;
  CChildFrame* child = nullptr;
  CLabel* label = nullptr;
};

TEST_F(Printing, PrintDialogSendsTheLabelToTheChosenPrinter) {
  const LabelBitmap dots = RenderLabelForPrint(*label);
  EXPECT_TRUE(Update(cmd::kPrint).enabled);
  wxString pageText;
  wxTEST_DIALOG(Execute(cmd::kPrint), Expect<CPrintDlg>([&](CPrintDlg* d) {
                  EXPECT_TRUE(d->SelectPrinter("Etiketten"));
                  pageText = d->PageText();
                  EXPECT_TRUE(d->SelectPrinter("Buero"));
                  EXPECT_TRUE(d->PageText().Contains(wxS("80,0 x 60,0 mm"))) << d->PageText();
                  d->SelectPrinter("Etiketten");
                  return wxID_OK;
                }));
  EXPECT_TRUE(pageText.Contains(wxS("640 x 480 Druckerpunkte"))) << pageText;
  ExpectPrinted("Etiketten", dots);
  EXPECT_TRUE(frame().IsEnabled());
  EXPECT_TRUE(messages->empty());

  // Cancelled: nothing is sent.
  std::filesystem::remove(server.OutputOf("Etiketten"));
  wxTEST_DIALOG(Execute(cmd::kPrint), Expect<CPrintDlg>([](CPrintDlg*) { return wxID_CANCEL; }));
  uitest::Pump(200);
  EXPECT_FALSE(std::filesystem::exists(server.OutputOf("Etiketten")));
}

// The print dialog opens on the printer chosen in it last, not again on the default.
TEST_F(Printing, PrintDialogRemembersThePrinterChosenLast) {
  const LabelBitmap dots = RenderLabelForPrint(*label);
  std::string other;
  wxTEST_DIALOG(Execute(cmd::kPrint), Expect<CPrintDlg>([&](CPrintDlg* d) {
                  other = d->SelectedPrinter() == "Buero" ? "Etiketten" : "Buero";
                  EXPECT_TRUE(d->SelectPrinter(other));
                  return wxID_OK;
                }));
  ExpectPrinted(other, dots);
  std::string shown;
  wxTEST_DIALOG(Execute(cmd::kPrint), Expect<CPrintDlg>([&](CPrintDlg* d) {
                  shown = d->SelectedPrinter();
                  return wxID_CANCEL;
                }));
  EXPECT_EQ(shown, other);
}

TEST_F(Printing, CommandLinePrintUsesTheNamedPrinterWithoutADialog) {
  CLabelPrintTarget* target = GetLabelPrintTarget();
  ASSERT_NE(target, nullptr);
  NoDialog noDialog;
  EXPECT_TRUE(target->PrintActiveLabel(u"Buero"));
  ExpectPrinted("Buero", RenderLabelForPrint(*label));
  double w = 0, h = 0;
  ASSERT_TRUE(qeltest::PageSize(server.OutputOf("Buero"), dir.file("info"), &w, &h));
  EXPECT_NEAR(w, 80 / 25.4 * 72, 0.01);
  EXPECT_NEAR(h, 60 / 25.4 * 72, 0.01);

  // A printer that is not there: the message, no job.
  EXPECT_FALSE(target->PrintActiveLabel(u"Fehlt"));
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->text(0), "Der Druckauftrag konnte nicht gestartet werden.");
  EXPECT_TRUE(frame().IsEnabled());
}

TEST_F(Printing, PrinterSetUpChoosesWhereDirectPrintGoes) {
  wxTEST_DIALOG(Execute(cmd::kPrintSetup), Expect<CPrintDlg>([](CPrintDlg* d) {
                  EXPECT_TRUE(d->SelectPrinter("Etiketten"));
                  return wxID_OK;
                }));
  EXPECT_EQ(ChosenPrinter(), "Etiketten");
  {
    NoDialog noDialog;
    Execute(cmd::kPrintDirect);
  }
  ExpectPrinted("Etiketten", RenderLabelForPrint(*label));
}

TEST_F(Printing, PrintToFileAsksForTheFileAndWritesTheJob) {
  qeltest::AnswerFileDialogs files;
  const std::string path = dir.file("Ausgabe.pdf");
  files.Choose(Utf8ToUtf16(path));
  // The documents folder as the user's XDG settings name it.
  const std::string config = dir.file("xdg");
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(dir.file("Dokumente"));
  { std::ofstream(config + "/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << dir.file("Dokumente") << "\"\n"; }
  const wxString oldConfig = wxGetenv("XDG_CONFIG_HOME");
  wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(config));
  wxTEST_DIALOG(Execute(cmd::kPrint), Expect<CPrintDlg>([](CPrintDlg* d) {
                  d->SelectPrinter("Buero");
                  d->SetToFile(true);
                  return wxID_OK;
                }));
  oldConfig.empty() ? wxUnsetEnv("XDG_CONFIG_HOME") : wxSetEnv("XDG_CONFIG_HOME", oldConfig);
  ASSERT_EQ(files.requests().size(), 1u);
  const std::u16string proposed = files.requests()[0].initialPath;
  EXPECT_EQ(proposed.rfind(Utf8ToUtf16(dir.file("Dokumente/")), 0), 0u) << Utf16ToUtf8(proposed);
  EXPECT_TRUE(proposed.ends_with(u".pdf")) << Utf16ToUtf8(proposed);
  EXPECT_EQ(files.requests()[0].defaultExtension, u"pdf");
  EXPECT_TRUE(files.requests()[0].overwritePrompt);
  const LabelBitmap dots = RenderLabelForPrint(*label);
  qeltest::Pbm back;
  ASSERT_TRUE(qeltest::Rasterise(path, Size{dots.width, dots.height}, dir.file("file"), &back));
  EXPECT_TRUE(qeltest::SameDots(dots, back));

  // Cancelling the file prompt prints nothing.
  std::filesystem::remove(path);
  files.Cancel();
  wxTEST_DIALOG(Execute(cmd::kPrint), Expect<CPrintDlg>([](CPrintDlg* d) {
                  d->SetToFile(true);
                  return wxID_OK;
                }));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Printing, PreviewShowsThePageDotForDotOpensAndCloses) {
  // The page as the office printer prints it: the label's physical size.
  wxTEST_DIALOG(Execute(cmd::kPrintSetup), Expect<CPrintDlg>([](CPrintDlg* d) {
                  EXPECT_TRUE(d->SelectPrinter("Buero"));
                  return wxID_OK;
                }));
  Execute(cmd::kPrintPreview);
  ASSERT_TRUE(WaitFor([] { return OpenPreview() && OpenPreview()->IsShownOnScreen(); }));
  CPrintPreviewFrame* preview = OpenPreview();
  const LabelBitmap dots = RenderLabelForPrint(*label);
  // At 3 pixels a dot every pixel shows the one dot under it.
  preview->SetScale(3);
  const wxImage& img = preview->PageImage();
  ASSERT_EQ(img.GetWidth(), dots.width * 3);
  int wrong = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) wrong += (img.GetRed(x, y) == 0) != dots.Dot(x / 3, y / 3);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(preview->PageText().StartsWith(wxS("Seite 80"))) << preview->PageText();
  Screenshot("qel-print-preview.png");
  preview->ZoomOut();
  EXPECT_NEAR(preview->GetScale(), 3 * 0.707, 1e-9);
  // Up to 16 pixels a dot, as long as the page's picture stays within 4096 pixels.
  preview->SetScale(1000);
  EXPECT_EQ(preview->GetScale(), 4096.0 / 640);
  preview->SetScale(0);
  EXPECT_EQ(preview->GetScale(), CPrintPreviewFrame::kMinScale);

  // "Schließen" closes it.
  auto* close = dynamic_cast<wxButton*>(preview->FindWindow(wxID_CLOSE));
  ASSERT_NE(close, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, wxID_CLOSE);
  click.SetEventObject(close);
  close->GetEventHandler()->ProcessEvent(click);
  ASSERT_TRUE(WaitFor([] { return OpenPreview() == nullptr; }));

  // It opens readable: at least a pixel a dot for this label, all of the page in view.
  Execute(cmd::kPrintPreview);
  ASSERT_TRUE(WaitFor([] { return OpenPreview() != nullptr && OpenPreview()->IsShownOnScreen(); }));
  preview = OpenPreview();
  EXPECT_GE(preview->GetScale(), 1.0);
  wxScrolledCanvas* canvas = nullptr;
  for (wxWindow* w = preview; w && !canvas;) {
    for (wxWindow* c : w->GetChildren())
      if ((canvas = dynamic_cast<wxScrolledCanvas*>(c))) break;
    w = w->GetChildren().empty() ? nullptr : w->GetChildren().front();
  }
  ASSERT_NE(canvas, nullptr);
  EXPECT_GE(canvas->GetClientSize().x, preview->PageImage().GetWidth());
  EXPECT_GE(canvas->GetClientSize().y, preview->PageImage().GetHeight());
  // Reduced, a pixel shows the share of dark dots in its area, not one dot of it.
  preview->SetScale(0.5);
  const wxImage& half = preview->PageImage();
  int mismatched = 0;
  for (int y = 0; y + 1 < dots.height / 2; ++y)
    for (int x = 0; x + 1 < dots.width / 2; ++x) {
      const int dark = dots.Dot(2 * x, 2 * y) + dots.Dot(2 * x + 1, 2 * y) + dots.Dot(2 * x, 2 * y + 1) +
                       dots.Dot(2 * x + 1, 2 * y + 1);
      mismatched += half.GetRed(x, y) != 255 - (255 * dark + 2) / 4;
    }
  EXPECT_EQ(mismatched, 0);

  // "Drucken..." opens the print dialog and leaves the preview open.
  bool asked = false;
  wxTEST_DIALOG(OpenPreview()->Print(), Expect<CPrintDlg>([&](CPrintDlg*) {
                  asked = true;
                  return wxID_CANCEL;
                }));
  EXPECT_TRUE(asked);
  uitest::Pump(50);
  EXPECT_NE(OpenPreview(), nullptr);
  OpenPreview()->Close();
  EXPECT_TRUE(WaitFor([] { return OpenPreview() == nullptr; }));
}

}  // namespace
