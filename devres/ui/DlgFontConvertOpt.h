#pragma once
// CDlgFontConvertOpt: the advanced settings of a font conversion (table options, the range
// of positions, the vector threshold), the font id and vector count of the last conversion,
// and the converted font written as C source.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

class CVyFont;
class wxCheckBox;
class wxTextCtrl;

namespace qel {
class CFilenameEdit;
}

namespace qel {

struct FontConvertSettings {
  bool longVectorOffsets = true, wordTables = false;
  std::int32_t first = 32, last = 767, threshold = 50;
  std::int32_t vectorCount = -1;  // of the last successful conversion
};

class CDlgFontConvertOpt : public wxDialog {
 public:
  // The font is borrowed; settings are shown, and after OK hold what was entered.
  CDlgFontConvertOpt(CVyFont* font, const FontConvertSettings& settings, wxWindow* parent);

  const FontConvertSettings& GetSettings() const { return m_settings; }

  // "Datei schreiben": the font as C source at the path with ".c"; false when not written.
  bool WriteSourceFile();
  // OK: the fields read back into the settings.
  void ReadFields();

  wxCheckBox* LongOffsetsBox() const { return m_longOffsets; }
  wxCheckBox* WordTablesBox() const { return m_wordTables; }
  wxTextCtrl* FirstEdit() const { return m_first; }
  wxTextCtrl* LastEdit() const { return m_last; }
  wxTextCtrl* ThresholdEdit() const { return m_threshold; }
  CFilenameEdit* PathEdit() const { return m_path; }
  wxTextCtrl* FontIdEdit() const { return m_fontId; }
  wxTextCtrl* VectorCountEdit() const { return m_vectorCount; }

 private:
  void BrowsePath();

  CVyFont* m_font;
  FontConvertSettings m_settings;
  wxCheckBox *m_longOffsets = nullptr, *m_wordTables = nullptr;
  wxTextCtrl *m_first = nullptr, *m_last = nullptr, *m_threshold = nullptr;
  CFilenameEdit* m_path = nullptr;
  wxTextCtrl *m_fontId = nullptr, *m_vectorCount = nullptr;
};

}  // namespace qel
