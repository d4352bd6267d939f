#pragma once
// CPshPreferences: the "Grundeinstellungen" sheet over the application defaults, with the
// editor, device-type, store-software and language pages. A page reads the defaults into
// its members when the sheet is built, takes its controls into them on apply, and the sheet
// copies every page's members into the defaults and writes them.
#include <wx/panel.h>
#include <wx/propdlg.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/LanguageCatalogue.h"
#include "foundation/DeviceType.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxListCtrl;
class wxTextCtrl;

namespace qel {

class CEditDimension;
class CFilenameEdit;
class CPshPreferences;

class CPrefPage : public wxPanel {
 public:
  CPrefPage(wxWindow* parent, CPshPreferences& sheet);
  // Defaults to members, members to defaults (and written with save).
  virtual void LoadValues() = 0;
  virtual void StoreValues(bool save) = 0;
  // Controls to members, then the sheet stores every page.
  virtual void Apply();
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified = true);
  // Only a page that was shown takes its controls on OK or Apply.
  bool WasOpened() const { return m_opened; }
  void SetOpened() { m_opened = true; }

 protected:
  virtual void TakeControls() = 0;
  CPshPreferences& m_sheet;

 private:
  bool m_modified = false;
  bool m_opened = false;
};

class CPpgPrefEditor : public CPrefPage {
 public:
  CPpgPrefEditor(wxWindow* parent, CPshPreferences& sheet);
  void LoadValues() override;
  void StoreValues(bool save) override;
  // The folder of the save-folder edit chosen through the folder dialog.
  void ChooseFolder();

  wxCheckBox *changeSaveFolder = nullptr, *scanOnLoad = nullptr, *onChangeOpen = nullptr, *showFrame = nullptr,
             *showCross = nullptr, *showGrid = nullptr, *alignToGrid = nullptr;
  CFilenameEdit* saveFolder = nullptr;
  wxButton* browse = nullptr;
  CEditDimension *gridWidth = nullptr, *minHeight = nullptr, *minWidth = nullptr;

 protected:
  void TakeControls() override;

 private:
  void OnChangeSaveFolder();

  int m_gridWidth = 0, m_minWidth = 0, m_minHeight = 0;
  bool m_alignToGrid = false, m_showFrame = true, m_showCross = false, m_showGrid = false;
  bool m_changeSaveFolder = false, m_scanOnLoad = false, m_onChangeOpen = true;
  std::u16string m_saveFolder;
};

class CPpgPrefDevices : public CPrefPage {
 public:
  CPpgPrefDevices(wxWindow* parent, CPshPreferences& sheet);
  void LoadValues() override;
  void StoreValues(bool save) override;
  // The bits of the ticked boxes.
  int GetMask() const;
  // The box of the mask bit (0x01 .. 0x80), or none.
  wxCheckBox* Box(int bit) const;
  // What a click on the box does: the last ticked box stays ticked.
  void Clicked(wxCheckBox* box);

 protected:
  void TakeControls() override;

 private:
  struct Entry {
    int bit;
    wxCheckBox* box;
  };
  std::vector<Entry> m_boxes;
  int m_mask = 0xFFFF;
};

class CPpgPrefWinPym : public CPrefPage {
 public:
  CPpgPrefWinPym(wxWindow* parent, CPshPreferences& sheet);
  void LoadValues() override;
  void StoreValues(bool save) override;
  void Apply() override;
  // The machine's device-font list into the list control.
  void FillFontList();
  // The list rebuilt from the standard project, then shown; true when it was rebuilt.
  bool UpdateFontRegistry();
  void ChooseStandardProject();
  void ChooseExchangeFolder();

  CFilenameEdit *standardProject = nullptr, *exchangeFolder = nullptr;
  wxListCtrl* fonts = nullptr;
  wxButton* update = nullptr;

 protected:
  void TakeControls() override;

 private:
  std::u16string m_standard, m_exchange;
};

class CPpgPrefLang : public CPrefPage {
 public:
  CPpgPrefLang(wxWindow* parent, CPshPreferences& sheet);
  void LoadValues() override;
  void StoreValues(bool save) override;

  wxListBox* list = nullptr;

 protected:
  void TakeControls() override;

 private:
  void FillLanguageList();

  std::u16string m_chosen;
  std::vector<std::u16string> m_files;
};

class CPshPreferences : public wxPropertySheetDialog {
 public:
  explicit CPshPreferences(wxWindow* parent);

  // Every page's members into the defaults, then the defaults written once.
  void StoreValues();
  // OK and Apply: every page that was shown applies itself.
  void ApplyAll();
  // The Apply button follows the pages' modified marks.
  void UpdateApplyButton();

  CPpgPrefEditor* Editor() const { return m_editor; }
  CPpgPrefDevices* Devices() const { return m_devices; }
  CPpgPrefWinPym* WinPym() const { return m_winPym; }
  CPpgPrefLang* Language() const { return m_lang; }
  wxButton* ApplyButton() const;

 private:
  void AddPages();

  CPpgPrefEditor* m_editor = nullptr;
  CPpgPrefDevices* m_devices = nullptr;
  CPpgPrefWinPym* m_winPym = nullptr;
  CPpgPrefLang* m_lang = nullptr;
};

}  // namespace qel
