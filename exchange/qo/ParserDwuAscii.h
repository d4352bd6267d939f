#pragma once
// CParserDwuAscii: labels and logos to the records of the Qo table texts and back. A label
// becomes one ETST record, one FOST record per field that lies inside its layout area and one
// REST record; a logo becomes LOST chunks (its name, then its logo file in pieces of 501
// bytes). Reading takes "etst.txt", "fost.txt" and "lost.txt" of a folder and builds labels,
// their fields and logos from them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "exchange/qo/ParserDwuTables.h"

class CGofLogo;

namespace qel {

class CLabel;
class CLayoutField;
class CRangeProgressControl;

class CParserDwuAscii {
 public:
  explicit CParserDwuAscii(TableTextForm form) : m_form(form) {}
  CParserDwuAscii(const CParserDwuAscii&) = delete;
  CParserDwuAscii& operator=(const CParserDwuAscii&) = delete;
  virtual ~CParserDwuAscii();

  // Fills the ETST, FOST and REST output lists from the label (emptied first).
  virtual bool ConvertLabel(CLabel* label, CRangeProgressControl* progress);
  // Fills the LOST output list from the logo (emptied first).
  virtual bool ConvertLogo(const CGofLogo* logo, CRangeProgressControl* progress);
  // The index-th ETST record read, with its FOST records, applied to an empty label.
  virtual bool ImportLabel(std::size_t index, CLabel* label);
  // The logo of that number from the LOST records read.
  virtual bool BuildLogo(std::int32_t number, CGofLogo* logo);
  // Reads "etst.txt" and "fost.txt" of the folder; the number of ETST records kept.
  virtual std::size_t ReadLabelTables(const std::u16string& folder);
  // Reads "lost.txt" of the folder; one more chunk per record for its logo number.
  virtual void ReadLogoTable(const std::u16string& folder, std::map<std::int32_t, int>* chunks);
  virtual bool WriteEtst(CTableTextFile* file, bool narrow);
  virtual bool WriteFost(CTableTextFile* file, bool narrow);
  virtual bool WriteLost(CTableTextFile* file);
  virtual bool WriteRest(CTableTextFile* file);
  // The last record read with that logo number and chunk index.
  virtual const TYlost* FindLost(std::int32_t number, std::int32_t chunk) const;
  virtual void ApplyEtst(const TYetst& record);
  virtual CLayoutField* CreateFieldFromFost(const TYfost& record);
  virtual bool AddFostRecord(CLayoutField* field);
  virtual bool AddEtstRecord();
  virtual bool AddFostRecords();
  virtual bool AddRestRecord();
  virtual bool AddLostRecord(std::int32_t chunk, std::int32_t number, const std::uint8_t* bytes, std::size_t length);
  virtual void Clear();
  // The line starting at text: its length without the line feed and a carriage return right
  // before it; *next the start of the following line, null when none follows.
  virtual const char* NextLine(const char* text, std::size_t length, std::size_t* lineLength,
                               const char** next) const;

  TableTextForm GetForm() const { return m_form; }
  const EtstList& GetEtstOut() const { return m_etstOut; }
  const FostList& GetFostOut() const { return m_fostOut; }
  const LostList& GetLostOut() const { return m_lostOut; }
  const RestList& GetRestOut() const { return m_restOut; }
  const EtstList& GetEtstIn() const { return m_etstIn; }
  const FostList& GetFostIn() const { return m_fostIn; }
  const LostList& GetLostIn() const { return m_lostIn; }
  // Why the last write failed.
  const TableTextIssue& GetLastIssue() const { return m_codec.GetLastIssue(); }

 private:
  // The vertical offset of a field's rows: head length and the place of the price fields.
  std::int32_t FieldOffsetDots(std::uint16_t variable) const;
  // Every line of a text file of the folder, parsed by parse; false when the file is missing.
  template <typename Parse>
  void ReadLines(const std::u16string& folder, const char16_t* name, Parse parse);

  TableTextForm m_form;
  CLabel* m_label = nullptr;
  CRangeProgressControl* m_progress = nullptr;
  EtstList m_etstOut;
  FostList m_fostOut;
  LostList m_lostOut;
  RestList m_restOut;
  EtstList m_etstIn;
  FostList m_fostIn;
  LostList m_lostIn;
  CParserDwuTables m_codec;
};

// The label's Qo table export: its ETST and FOST texts in the form into the two files; both
// are written whatever the other gave. On failure issue (when given) says why; its error is
// kNone when the label could not be converted at all.
bool ExportLabelQoTables(CLabel& label, TableTextForm form, bool narrow, CTableTextFile* etst,
                         CTableTextFile* fost, CRangeProgressControl* progress, TableTextIssue* issue = nullptr);
// The logo's Qo table export: its LOST text, always in the UTF-8 form.
bool ExportLogoQoTable(const CGofLogo& logo, CTableTextFile* file, CRangeProgressControl* progress);

}  // namespace qel
