#pragma once
// CParserVyLayout: a label as VyNet records and back. The writer puts the label geometry and
// every field into one layout record, the contents of the label's device variables into data
// records, a barcode field's definition into its content record, and the print command; what
// the target's program version cannot take is left out and reported. The reader rebuilds a
// label from a layout record and applies data records (label data files) to the variables'
// default contents, formatting weights and prices.
#include <cstdint>
#include <string>
#include <string_view>

#include "exchange/vynet/ParserVy.h"
#include "codes/fielddb/LayoutFieldVar.h"
#include "label/LayoutFieldAttrs.h"

class CLayoutFieldVar;

namespace qel {

class CLabel;
class CLayoutField;
class CProgressControl;
class CVyNetCommands;

// `ProgramVersion` of a Vy device: major x 100 + minor. Files are written for 2000, which
// every test passes.
using ProgramVersion = std::uint16_t;
inline constexpr ProgramVersion kVyNetFileVersion = 2000;

// The code byte of a field's "EV" element (`VyNetFieldType`); 0 is the label's own.
enum VyNetFieldType : int {
  kVyFieldLabel = 0x00,
  kVyFieldText = 0x01,
  kVyFieldSimpleText = 0x02,
  kVyFieldOwnText = 0x03,  // a text that carries its content in the layout
  kVyFieldCode = 0x04,
  kVyFieldLine = 0x05,
  kVyFieldRect = 0x06,
  kVyFieldLogo = 0x07,
  kVyFieldClock = 0x08,
  kVyFieldRegion = 0x09,
  kVyFieldFixedSimpleText = 0x0A,
};
inline constexpr int kVyFieldTypeBase = 0x6600;
// The variable an own text (type 3) is read onto: the fixed text.
inline constexpr VariableId kVariableOwnTextId = 131;

// What the print records say: whether to print at all, and how many copies.
struct TYVyNetPrintOptions {
  bool print = false;
  std::int32_t copies = 0;
};

class CParserVyLayout : public CParserVy {
 public:
  CParserVyLayout(VyNetWriterMode mode, CVyNetCommands* commands, ProgramVersion version,
                  CProgressControl* progress = nullptr);

  // The writing side.
  virtual bool WriteLayout(CLabel* label, bool withEx);
  virtual bool WriteData(CLabel* label);
  virtual bool WriteCodeData(CLayoutField* field);
  // The reading side (readers are made with writer mode 0 and version 2000).
  virtual bool ReadLayout(CLabel* label, std::int32_t* length);
  virtual bool ReadData(CLabel* label, std::int32_t* length);
  virtual bool WritePrintCommand(const TYVyNetPrintOptions* options);
  virtual bool WriteVariableData(CLabel* label, VariableId id);
  virtual std::u16string FormatPrice(std::u16string_view letters, std::u16string_view country,
                                     std::u16string_view digits) const;
  virtual std::u16string FormatWeight(std::u16string_view unit, std::u16string_view exponent,
                                      std::u16string_view value) const;
  virtual void WriteGeometry(const Rect& micrometres, const CLayoutAttrs& attrs);
  virtual void WriteField(CLayoutField* field, CLabel* label);
  // -1 when the field type takes no alignment.
  virtual int GetAlignCode(int type, const CLayoutFieldAttrs& attrs) const;
  virtual bool ApplyDataRecord(std::u16string_view letters, std::uint8_t code, std::u16string_view value,
                               CLabel* label);
  virtual CLayoutField* ReadField(int type, CLabel* label);
  virtual bool SetAlignFromCode(int type, int code, CLayoutFieldAttrs& attrs) const;
  // kVyFieldTypeBase + the VyNetFieldType.
  virtual int GetVyNetFieldType(const CLayoutField* field) const;

  // ", name [id]" per field left out for the program version, and their count.
  const std::u16string& GetSkippedList() const { return m_skipped; }
  unsigned GetSkippedCount() const { return m_skippedCount; }
  // ", element" per element left out for the program version.
  const std::u16string& GetUnexportedList() const { return m_unexported; }
  unsigned GetSmallFontCount() const { return m_smallFontCount; }

 private:
  void ClearRun();
  void Skip(const CLayoutFieldVar& var, std::u16string& list, unsigned& count);
  void StepProgress();
  void SetProgressRange(int upper);
  void ReportSkipped() const;
  bool CodeDefinitionBytes(CLayoutField* field, CLabel* label, std::string& bytes);

  CVyNetCommands* m_commands;
  ProgramVersion m_version;
  CProgressControl* m_progress;
  std::u16string m_skipped;
  unsigned m_skippedCount = 0;
  std::u16string m_unexported;
  std::u16string m_smallFonts;
  unsigned m_smallFontCount = 0;
};

// Reads the layout into the label (version 2000), then lengthens the label to the length
// read and rebuilds its engine side.
bool ReadVyNetLayout(CLabel& label, CVyNetCommands& commands, CProgressControl* progress = nullptr);

}  // namespace qel
