#pragma once
// CCodeStructure: the content rule of a barcode. A symbology and lines of code elements
// build, from the current contents of the device variables, the code string (what is
// encoded), the composite string (the 2D component of a composite symbol) and the plain
// text printed under the code. No build shows a message: the result and the error number
// (CodeStructureError) tell what went wrong.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codes/structures/CodeDeviceMask.h"
#include "codes/structures/CodeStructureError.h"
#include "codes/structures/CodeStructureLine.h"
#include "codes/structures/DbCodeDependencies.h"

class CCedListFieldData;

// The placeholder of a middle check digit while it is not yet computed.
inline constexpr char16_t kMiddleCheckDigitPlaceholder = 0x0018;
// The GS1 group separator between element strings; it reaches the device as byte 0x80.
inline constexpr char16_t kGs1Separator = 0x0080;

inline constexpr Symbology kSymbologyUpc = 306;
inline constexpr Symbology kSymbologyEanD3 = 310;
inline constexpr Symbology kSymbologyCode128 = 303;
inline constexpr Symbology kSymbologyRss14 = 315;
inline constexpr Symbology kSymbologyComposite = 317;

class CCodeStructure;
using CodeStructureList = std::vector<std::unique_ptr<CCodeStructure>>;

class CCodeStructure {
 public:
  enum Part : int { kPartNone = 0, kPartFirst = 1, kPartSecond = 2 };

  CCodeStructure() = default;
  CCodeStructure(const CCodeStructure& other) { Copy(other); }
  CCodeStructure& operator=(const CCodeStructure& other) { return Copy(other); }
  virtual ~CCodeStructure() = default;

  // Every field and both parts; the current part is this structure's own part of the same
  // number.
  virtual CCodeStructure& Copy(const CCodeStructure& other);
  // Fills the structure from code-structure XML text; false when the text holds none.
  virtual bool LoadXmlString(std::u16string_view xml);
  virtual bool GetXml(std::u16string& xml) const;

  // Builds the three strings from the contents (none: the lines' own values), which it
  // borrows for this build only. The outs receive them in any case; error and
  // firstPartError (the 2D part of a composite) are optional. Ry combinations build by
  // position only.
  virtual bool BuildCodeString(CCedListFieldData* contents, std::u16string& code,
                               std::u16string& composite, std::u16string& plain,
                               std::int32_t* error = nullptr, std::int32_t* firstPartError = nullptr);

  // kPartSecond: the lines of the second part; any other number: those of the first.
  virtual CodeStructureLines& GetLines(int part);
  const CodeStructureLines& GetLines(int part) const;
  // The characters of s that the current symbology allows.
  virtual std::u16string FilterAllowedChars(std::u16string_view s) const;
  // False, and the information as it was, for a symbology that is not in the table.
  virtual bool SetSymbologyInfo(Symbology symbology);
  // The built-in name; for a composite "%s ( %s )" with the name of the linear component.
  virtual std::u16string GetSymbologyName() const;

  // Build steps on the current part.
  virtual bool BuildAiCode();
  virtual bool BuildLinearCode();
  virtual bool FinishCode();
  virtual bool BuildRyCode();
  // One sub-structure per application identifier, holding the lines after it.
  virtual bool CollectAiElements(CodeStructureList& list);
  virtual bool ComposeAiElements(CodeStructureList& list);
  // Validates and normalises the lines of the current part (values from the contents,
  // padded to their digits); decimals receives the count of the decimals format.
  virtual bool CheckLines(std::int32_t* decimals = nullptr);
  // buffer[0] receives the price check digit of the digits after it.
  virtual bool CalcPriceCheckDigit(char* buffer);
  virtual bool AppendEanCheckDigit(std::u16string& text);
  // Replaces the placeholder at position in the code string by the price check digit of
  // the digits in s after its placeholder; position becomes -1. Error 1 when it fails.
  virtual bool InsertPriceCheckDigit(std::int32_t& position, std::u16string_view s);

  std::int32_t GetNumber() const { return m_number; }
  void SetNumber(std::int32_t number) { m_number = number; }
  Symbology GetSymbology() const { return m_symbology; }
  void SetSymbology(Symbology symbology) { m_symbology = symbology; }
  Symbology GetCompositeSymbology() const { return m_composite; }
  void SetCompositeSymbology(Symbology symbology) { m_composite = symbology; }
  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string_view name) { m_name = name; }
  const std::u16string& GetComment() const { return m_comment; }
  void SetComment(std::u16string_view comment) { m_comment = comment; }
  CodeDeviceMask GetDeviceMask() const { return m_deviceMask; }
  void SetDeviceMask(CodeDeviceMask mask) { m_deviceMask = mask; }
  // Ry structures: the length of the code string.
  std::int32_t GetCodeLength() const { return m_codeLength; }
  void SetCodeLength(std::int32_t length) { m_codeLength = length; }
  // The AI of a temporary sub-structure; -1 otherwise.
  std::int32_t GetAiNumber() const { return m_aiNumber; }
  void SetAiNumber(std::int32_t ai) { m_aiNumber = ai; }
  // Set by the editors for a project structure not yet written to the project.
  bool IsUnsaved() const { return m_unsaved; }
  void SetUnsaved(bool unsaved) { m_unsaved = unsaved; }

  const TYSymbology& GetSymbologyInfo() const { return m_info; }
  const std::u16string& GetCodeString() const { return m_code; }
  const std::u16string& GetPlainText() const { return m_plain; }
  std::int32_t GetError() const { return m_error; }
  // The line last processed (the failing line after a hard error).
  std::int32_t GetErrorLine() const { return m_errorLine; }

 private:
  // Every field but the two parts.
  void CopyHead(const CCodeStructure& other);
  // Content list kept, strings and errors cleared, the first part current.
  void ResetBuild(CCedListFieldData* contents);
  // GS1 or linear by the symbology information; refused for a symbology not in the table.
  bool BuildPart(Symbology symbology);
  CodeStructureLines* Current();
  std::u16string ValueOf(const CCodeStructureLine& line) const;
  bool CheckLine(CCodeStructureLine& line, bool& hadDecimals, std::int32_t* decimals, bool& result);
  bool AppendAiPiece(CCodeStructure& sub, bool more, bool& result);

  std::int32_t m_number = -1;
  Symbology m_symbology = -1;
  Symbology m_composite = -1;
  std::u16string m_name;
  std::u16string m_comment;
  CodeDeviceMask m_deviceMask = 0;
  std::int32_t m_codeLength = -1;
  std::int32_t m_aiNumber = -1;
  bool m_unsaved = false;
  CCedListFieldData* m_contents = nullptr;  // borrowed while a build runs
  TYSymbology m_info;
  std::u16string m_code;
  std::u16string m_plain;
  std::int32_t m_error = kCsErrNone;
  std::int32_t m_errorLine = 0;
  Part m_current = kPartNone;
  CodeStructureLines m_first;   // the whole content; of a composite its 2D component
  CodeStructureLines m_second;  // of a composite its linear component
};
