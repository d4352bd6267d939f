#pragma once
// Printing from the label window: the print dialog and the printer set-up over the print
// system's printers, printing directly on a named printer (the command line's PRINT), and
// the print preview. The page itself is made without windows (app/LabelPrint.h).
#include <wx/dialog.h>

#include <string>
#include <vector>

#include "app/CommandRouter.h"
#include "app/LabelPrint.h"

class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;

namespace qel {

class CChildFrame;
class CQelView;

// "Drucken" and "Druckereinrichtung": a printer of the list, and for printing the number
// of copies and whether the job goes to a file. The page shown is the label's as it will
// print on the selected printer.
class CPrintDlg : public wxDialog {
 public:
  CPrintDlg(wxWindow* parent, std::vector<PrinterInfo> printers, const std::string& selected, bool setupOnly,
            Size labelDots, DotsPerMetre dpm);
  std::string SelectedPrinter() const;
  bool SelectPrinter(const std::string& name);
  int Copies() const;
  bool ToFile() const;
  void SetCopies(int copies);
  void SetToFile(bool toFile);
  // What the page line says for the selected printer.
  wxString PageText() const;

 private:
  void ShowSelected();

  std::vector<PrinterInfo> m_printers;
  Size m_dots;
  DotsPerMetre m_dpm;
  wxChoice* m_choice = nullptr;
  wxStaticText* m_driver = nullptr;
  wxStaticText* m_location = nullptr;
  wxStaticText* m_page = nullptr;
  wxSpinCtrl* m_copies = nullptr;
  wxCheckBox* m_toFile = nullptr;
};

// The label window's print commands: 57607 print (the dialog), 57608 direct print, 57609
// print preview.
bool ViewPrintCommand(CChildFrame& child, int id, CommandUi* update);
// 57606: the printer that printing offers first, for this run.
void RunPrinterSetup(wxWindow* parent);
// The printer chosen in the set-up (empty: the system's default).
const std::string& ChosenPrinter();

// Prints the view's label. With the dialog the user chooses (the save prompt follows when
// the job goes to a file); without it the job goes to printer (empty: the chosen one or the
// default). The main window takes no input while the job is handed over.
bool PrintView(CChildFrame& child, bool withDialog, const std::string& printer = {});
// The file a job to a file is first offered as: the title as a PDF in the user's documents
// folder (XDG).
wxString PrintFileProposal(const std::string& title);
// The preview of the page, in a window of its own.
class CPrintPreviewFrame;
CPrintPreviewFrame* ShowPrintPreview(CChildFrame& child);

// The command line's print for this run: the active label window's label, no dialog.
void InstallViewPrinting();
// What the command line's PRINT calls (SetDirectPrint): installed by the program.
void InstallDirectPrinting();

}  // namespace qel
