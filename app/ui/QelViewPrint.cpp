/*
 * Prints the label of a view after a dialog, directly or from a preview, and ties these ways to
 * the application's commands, its print target and its command line. Each way that prints fills a
 * LabelPrintRequest and hands it to PrintLabel together with the label; the preview only renders
 * the dots and goes back to PrintView for the job. One printer name is shared by all of them and
 * changes when the set-up or the print dialog is confirmed with a printer selected. The two
 * Install functions register the entry points for the print target and the command line.
 */
#include "app/ui/QelViewPrint.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "app/CommandIds.h"
#include "app/DirectPrint.h"
#include "app/LabelDocument.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PrintPreview.h"
#include "app/ui/QelView.h"
#include "app/ui/QelWxApp.h"
#include "foundation/EditRules.h"
#include "foundation/FileDialog.h"
#include "foundation/Message.h"
#include "foundation/StringTable.h"
#include "foundation/TextConv.h"
#include "foundation/ui/WxText.h"
#include "label/Label.h"
#include "foundation/ui/Translate.h"

namespace qel {

namespace {

// Empty until a dialog was confirmed with a printer. StartPrinter then falls back to the system's
// default, while a print without dialog passes the empty name on to PrintLabel.
std::string g_chosenPrinter;

// The printer printing starts with: the set-up's choice, else the system's default.
std::string StartPrinter() { return g_chosenPrinter.empty() ? DefaultPrinterName() : g_chosenPrinter; }

// HIMETRIC counts hundredths of a millimetre: 10050 becomes 100.5.
wxString Millimetres(int himetric) { return ToWx(DecimalText(himetric / 100.0, 1)); }

wxString PrinterLabel(const PrinterInfo& p) {
  wxString text = wxString::FromUTF8(p.name);
  if (!p.info.empty() && p.info != p.name) text += wxS(" (") + wxString::FromUTF8(p.info) + wxS(")");
  return text;
}

// The document's own title wins; without a document or with an empty title it is the caption of
// the top-level window, and an empty string when there is none.
std::string DocumentTitle(CChildFrame& child) {
  CQelDoc* doc = child.GetDocument();
  if (doc && !doc->GetTitle().empty()) return Utf16ToUtf8(doc->GetTitle());
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&child));
  return top ? top->GetTitle().utf8_string() : std::string();
}

class CViewPrintTarget : public CLabelPrintTarget {
 public:
  // False without a main frame or an active child. An empty printer name is resolved in PrintView.
  bool PrintActiveLabel(const std::u16string& printerName) override {
    CMainFrame* frame = QelWxApp().GetMainFrame();
    CChildFrame* child = frame ? frame->ActiveChild() : nullptr;
    return child && PrintView(*child, false, Utf16ToUtf8(printerName));
  }
};

}  // namespace

// In set-up mode neither the copies field nor the file box is created, so the accessors below test
// both pointers first.
CPrintDlg::CPrintDlg(wxWindow* parent, std::vector<PrinterInfo> printers, const std::string& selected,
                     bool setupOnly, Size labelDots, DotsPerMetre dpm)
    : wxDialog(parent, wxID_ANY, setupOnly ? _("Druckereinrichtung") : _("Drucken")),
      m_printers(std::move(printers)),
      m_dots(labelDots),
      m_dpm(dpm) {
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
  grid->AddGrowableCol(1);
  auto row = [&](const wxString& caption, wxWindow* control) {
    grid->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
  };
  m_choice = new wxChoice(this, wxID_ANY);
  // Appended in the order of m_printers, because the index of the selection is used directly as
  // index into that vector.
  for (const PrinterInfo& p : m_printers) m_choice->Append(PrinterLabel(p));
  row(_("&Name:"), m_choice);
  m_driver = new wxStaticText(this, wxID_ANY, wxString());
  row(_("Treiber:"), m_driver);
  m_location = new wxStaticText(this, wxID_ANY, wxString());
  row(_("Standort:"), m_location);
  m_page = new wxStaticText(this, wxID_ANY, wxString());
  row(_("Seite:"), m_page);
  if (!setupOnly) {
    m_copies = new wxSpinCtrl(this, wxID_ANY, wxS("1"), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 999, 1);
    row(_("&Exemplare:"), m_copies);
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
  if (!setupOnly) {
    m_toFile = new wxCheckBox(this, wxID_ANY, _("Ausgabe in &Datei umleiten"));
    sizer->Add(m_toFile, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
  }
  if (m_printers.empty())
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Es ist kein Drucker eingerichtet.")), 0,
               wxLEFT | wxRIGHT | wxBOTTOM, 10);
  sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(sizer);
  SetMinSize(wxSize(420, -1));
  Fit();

  m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowSelected(); });
  if (m_toFile) m_toFile->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowSelected(); });
  // When the wanted printer is not in the list, the first one is taken; with an empty list nothing
  // is selected. SetSelection sends no event, hence the explicit ShowSelected after it.
  if (!SelectPrinter(selected) && !m_printers.empty()) m_choice->SetSelection(0);
  ShowSelected();
}

// Empty when nothing is selected; the callers then keep the printer chosen before.
std::string CPrintDlg::SelectedPrinter() const {
  const int at = m_choice->GetSelection();
  return at >= 0 && at < static_cast<int>(m_printers.size()) ? m_printers[at].name : std::string();
}

// The name must match exactly. Without a match the selection stays as it was.
bool CPrintDlg::SelectPrinter(const std::string& name) {
  for (std::size_t i = 0; i < m_printers.size(); ++i)
    if (m_printers[i].name == name) {
      m_choice->SetSelection(static_cast<int>(i));
      ShowSelected();
      return true;
    }
  return false;
}

int CPrintDlg::Copies() const { return m_copies ? m_copies->GetValue() : 1; }
bool CPrintDlg::ToFile() const { return m_toFile && m_toFile->GetValue(); }
void CPrintDlg::SetCopies(int copies) {
  if (m_copies) m_copies->SetValue(copies);
}
// Setting the box from code raises no checkbox event, so the state of the OK button is brought up
// to date here.
void CPrintDlg::SetToFile(bool toFile) {
  if (m_toFile) m_toFile->SetValue(toFile);
  ShowSelected();
}

// Set-up without an open label passes a size of 0 x 0, which ends in the "no label" text.
// Otherwise the page is given in printer dots or in millimetres, as PageGeometryOn decided for the
// selected printer.
wxString CPrintDlg::PageText() const {
  const int at = m_choice->GetSelection();
  const PrinterInfo* p = at >= 0 && at < static_cast<int>(m_printers.size()) ? &m_printers[at] : nullptr;
  const PrintPageGeometry g = PageGeometryOn(m_dots, m_dpm, p);
  if (g.widthPt <= 0) return _("kein Etikett");
  if (g.printerDots)
    return wxString::Format(_("%d x %d Druckerpunkte, ein Etikettenpunkt je Druckerpunkt"), g.dots.cx, g.dots.cy);
  return wxString::Format(_("%s x %s mm, Originalgröße des Etiketts"), Millimetres(g.himetric.cx),
                          Millimetres(g.himetric.cy));
}

void CPrintDlg::ShowSelected() {
  const int at = m_choice->GetSelection();
  const PrinterInfo* p = at >= 0 && at < static_cast<int>(m_printers.size()) ? &m_printers[at] : nullptr;
  m_driver->SetLabel(p ? wxString::FromUTF8(p->makeAndModel) : wxString());
  m_location->SetLabel(p ? wxString::FromUTF8(p->location) : wxString());
  m_page->SetLabel(PageText());
  // Without a printer only a job into a file can be made.
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(p != nullptr || ToFile());
}

const std::string& ChosenPrinter() { return g_chosenPrinter; }

// The active label serves only the page line of the dialog; a printer can be chosen without one.
void RunPrinterSetup(wxWindow* parent) {
  Size dots{0, 0};
  DotsPerMetre dpm = kDefaultDotsPerMetre;
  CMainFrame* frame = QelWxApp().GetMainFrame();
  if (CChildFrame* child = frame ? frame->ActiveChild() : nullptr)
    if (CLabel* label = child->GetView()->GetLabelObject()) {
      dots = label->GetLayoutAttrs().GetSizeDots();
      dpm = label->GetLayoutAttrs().DPM;
    }
  CPrintDlg dlg(parent, ListPrinters(nullptr), StartPrinter(), true, dots, dpm);
  if (dlg.ShowModal() == wxID_OK && !dlg.SelectedPrinter().empty()) g_chosenPrinter = dlg.SelectedPrinter();
}

// Characters not allowed in file names become underscores, then blanks at both ends go: " A/B:1 "
// gives "A_B_1.pdf". A title of blanks only gets the default name.
wxString PrintFileProposal(const std::string& title) {
  wxString name = wxString::FromUTF8(title);
  for (wxUniChar bad : {'/', '\\', ':', '*', '?', '"', '<', '>', '|'}) name.Replace(wxString(bad), "_");
  name.Trim().Trim(false);
  if (name.empty()) name = _("Etikett");
  return wxFileName(wxStandardPaths::Get().GetDocumentsDir(), name + ".pdf").GetFullPath();
}

// False without a label, when either dialog is cancelled, or when the job fails.
bool PrintView(CChildFrame& child, bool withDialog, const std::string& printer) {
  CLabel* label = child.GetView()->GetLabelObject();
  if (!label) return false;
  LabelPrintRequest request;
  request.title = DocumentTitle(child);
  request.printer = printer.empty() ? g_chosenPrinter : printer;
  if (withDialog) {
    CPrintDlg dlg(wxGetTopLevelParent(&child), ListPrinters(nullptr), printer.empty() ? StartPrinter() : printer,
                  false, label->GetLayoutAttrs().GetSizeDots(), label->GetLayoutAttrs().DPM);
    if (dlg.ShowModal() != wxID_OK) return false;
    request.printer = dlg.SelectedPrinter();
    // The next print dialog (and a direct print) starts where this one ended.
    if (!request.printer.empty()) g_chosenPrinter = request.printer;
    request.copies = dlg.Copies();
    if (dlg.ToFile()) {
      // The job is a PDF: proposed under the label's name in the user's documents folder.
      FileDialogRequest ask;
      ask.initialPath = FromWx(PrintFileProposal(DocumentTitle(child)));
      ask.filter = FromWx(_("PDF-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*||"));
      ask.defaultExtension = u"pdf";
      ask.hideReadOnly = true;
      ask.overwritePrompt = true;
      const std::optional<std::u16string> path = AskSavePath(ask);
      // Cancelling here drops the job, but the printer confirmed in the dialog stays chosen.
      if (!path) return false;
      request.fileName = *path;
    }
  }
  // No input reaches the program while the job is handed over.
  wxWindow* top = wxGetTopLevelParent(&child);
  // Must stay paired with the Enable below: a return between them would leave the window locked.
  if (top) top->Disable();
  const LabelPrintResult result = PrintLabel(*label, request);
  if (top) top->Enable();
  return result.ok;
}

CPrintPreviewFrame* ShowPrintPreview(CChildFrame& child) {
  CLabel* label = child.GetView()->GetLabelObject();
  if (!label) return nullptr;
  LabelBitmap dots = RenderLabelForPrint(*label);
  // A label too large to make a page of prints nothing: said as the print job says it,
  // not shown as an empty page.
  if (dots.width <= 0 || dots.height <= 0) {
    QelAppMessageBox(LoadQelString(kMsgPrintJobFailed), MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  PrinterInfo info;
  const bool known = QueryPrinter(StartPrinter(), &info, nullptr);
  // Worked out before the dots are moved into the frame, since it needs their size. An unknown
  // printer is passed as null.
  const PrintPageGeometry page =
      PageGeometryOn(Size{dots.width, dots.height}, label->GetLayoutAttrs().DPM, known ? &info : nullptr);
  // The preview can still be open when the child is gone; the weak reference is null then and its
  // print callback does nothing.
  wxWeakRef<CChildFrame> weak(&child);
  const wxString title = _("Seitenansicht - ") + wxString::FromUTF8(DocumentTitle(child));
  auto* preview = new CPrintPreviewFrame(wxGetTopLevelParent(&child), title, std::move(dots), page, [weak] {
    if (weak) PrintView(*weak, true);
  });
  preview->Show();
  return preview;
}

// The result says whether the id belongs here, not whether printing succeeded: a cancelled job
// still returns true. With update set, only the enabled state is filled in.
bool ViewPrintCommand(CChildFrame& child, int id, CommandUi* update) {
  if (id != cmd::kPrint && id != cmd::kPrintDirect && id != cmd::kPrintPreview) return false;
  if (update) {
    update->enabled = child.GetView()->GetLabelObject() != nullptr;
    return true;
  }
  if (id == cmd::kPrintPreview) ShowPrintPreview(child);
  else PrintView(child, id == cmd::kPrint);
  return true;
}

void InstallViewPrinting() {
  // Static, because its address is handed over and has to stay valid after this function returns.
  static CViewPrintTarget target;
  SetLabelPrintTarget(&target);
}

void InstallDirectPrinting() {
  // The command line's PRINT: the document's label, no dialog, on the named printer.
  SetDirectPrint([](CQelDoc& doc, const std::u16string& printer) {
    CLabel* label = doc.GetLabel();
    if (!label) return false;
    LabelPrintRequest request;
    request.title = Utf16ToUtf8(doc.GetTitle());
    // The chosen printer is read when the command runs, not when the handler is installed.
    request.printer = printer.empty() ? g_chosenPrinter : Utf16ToUtf8(printer);
    return PrintLabel(*label, request).ok;
  });
}

}  // namespace qel
