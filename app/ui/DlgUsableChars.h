#pragma once
// CDlgUsableChars: the characters a combination's device fonts can hold (the rows of its
// correlation table), with the details of the one selected. A code typed into "UCS2"
// selects its row. The list is virtual: a GB2312 table has thousands of rows.
#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

class CCorrelation;
class CCorrelationTable;
class wxListCtrl;
class wxTextCtrl;

namespace qel {

class CUsableCharsList;

// "0x41", "0X41" hexadecimal, anything else decimal; a text that is no number gives 0.
std::uint32_t ParseCharCode(const std::u16string& text);

class CDlgUsableChars : public wxDialog {
 public:
  // table: borrowed, outlives the dialog; none shows an empty list without columns.
  CDlgUsableChars(wxWindow* parent, const CCorrelationTable* table);

  void FillList();
  // The list line of the first row with this code selected and shown; false (nothing
  // changed) when no row has it.
  bool SelectCode(std::uint32_t ucs2);
  // The row of the selected line, or none.
  const CCorrelation* SelectedRow() const;
  // Sorts by column (0 character, 1 device position, 2 code).
  void SortBy(int column, bool ascending);

  wxListCtrl* List() const;
  wxTextCtrl* CodeEdit() const { return m_ucs2; }
  wxTextCtrl* PositionEdit() const { return m_position; }
  wxTextCtrl* FontPageEdit() const { return m_fontPage; }
  wxTextCtrl* Gb2312Edit() const { return m_gb2312; }
  wxTextCtrl* DescriptionEdit() const { return m_description; }
  wxTextCtrl* CharEdit() const { return m_char; }

 private:
  void ShowDetails(const CCorrelation* row);
  // The code of the "UCS2" edit looked up, as Enter or leaving the edit does.
  void CodeEntered();

  const CCorrelationTable* m_table;
  CUsableCharsList* m_list = nullptr;
  wxTextCtrl *m_ucs2 = nullptr, *m_position = nullptr, *m_fontPage = nullptr, *m_gb2312 = nullptr,
             *m_description = nullptr, *m_char = nullptr;
};

}  // namespace qel
