#pragma once
// CCodeFieldData: what a barcode field keeps beside its device data: which code structure
// fills it, the device family it serves, the barcode's type, sizes and options, and the
// three strings the code structure built. It converts to and from the device data
// (CGofLayFieldCodeData) field by field and knows the Data Matrix symbol sizes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codes/structures/CodeDeviceMask.h"
#include "devfield/fielddata/GofLayFieldCodeData.h"
#include "foundation/DeviceType.h"

inline constexpr std::int32_t kCodeTypeRssExpanded = 10;
inline constexpr std::int32_t kCodeTypeDataMatrix = 15;

// The Data Matrix sizes: 0 is 0 x 0 and 1 is 0 x 1 (no fixed size); 2 to 25 the square and
// 26 to 31 the rectangular ECC 200 sizes in the engine's order.
inline constexpr std::int32_t kMatrixSizeCount = 32;

class CCodeFieldData {
 public:
  CCodeFieldData() = default;
  explicit CCodeFieldData(const CGofLayFieldCodeData& data) { FromDeviceData(&data); }
  CCodeFieldData(const CCodeFieldData& other) { Copy(other); }
  CCodeFieldData& operator=(const CCodeFieldData& other) { return Copy(other); }
  virtual ~CCodeFieldData() = default;

  virtual CCodeFieldData& Copy(const CCodeFieldData& other);
  // Nothing for none.
  virtual void FromDeviceData(const CGofLayFieldCodeData* data);
  // dotsPerMetre -1 keeps the stored resolution.
  virtual void ToDeviceData(CGofLayFieldCodeData* data, std::int32_t dotsPerMetre = -1) const;

  // False, and the outs untouched, for an index outside 0 to 31.
  virtual bool GetMatrixSize(std::int32_t index, std::int32_t& rows, std::int32_t& columns) const;
  // The last index of that size; 0 when the table has none.
  virtual std::int32_t FindMatrixSize(std::int32_t rows, std::int32_t columns) const;
  virtual std::int32_t UpdateMatrixSizeIndex();

  // length 0: up to the terminating zero. The length kept; no string when the bytes are
  // none or the length comes out 0.
  virtual std::size_t SetCodeString(const std::uint8_t* bytes, std::size_t length);
  // One byte per character (its low 8 bits); a string even when the text is empty.
  virtual std::size_t SetCodeString(std::u16string_view text);
  virtual std::size_t SetCompositeString(const std::uint8_t* bytes, std::size_t length);
  virtual std::size_t SetCompositeString(std::u16string_view text);
  virtual std::size_t SetOcrString(const std::uint8_t* bytes, std::size_t length);
  virtual std::size_t SetOcrString(std::u16string_view text);

  virtual void SetDeviceType(DeviceType type) { m_deviceMask = CodeDeviceMaskOf(type); }
  virtual CodeDeviceMask GetDeviceMask() const { return m_deviceMask; }
  virtual bool IsForDeviceType(DeviceType type) const { return m_deviceMask == CodeDeviceMaskOf(type); }

  // The strings as bytes (empty when there is none).
  std::string_view GetCodeBytes() const { return m_code ? std::string_view(*m_code) : std::string_view(); }
  std::string_view GetCompositeBytes() const { return m_composite ? std::string_view(*m_composite) : std::string_view(); }
  std::string_view GetOcrBytes() const { return m_ocr ? std::string_view(*m_ocr) : std::string_view(); }
  bool HasCodeString() const { return m_code.has_value(); }
  bool HasCompositeString() const { return m_composite.has_value(); }
  bool HasOcrString() const { return m_ocr.has_value(); }

  // n of the code field whose standard structure is 1000 + n.
  std::int32_t GetCodeFieldNumber() const { return m_codeField; }
  void SetCodeFieldNumber(std::int32_t n) { m_codeField = n; }
  // The project structure's number; 0: the standard structure of the code field.
  std::int32_t GetProjectStructureNumber() const { return m_projectStructure; }
  void SetProjectStructureNumber(std::int32_t number) { m_projectStructure = number; }
  std::int32_t GetCodeType() const { return m_codeType; }
  void SetCodeType(std::int32_t type) { m_codeType = type; }
  std::int32_t GetLinearCodeType() const { return m_linearCodeType; }
  void SetLinearCodeType(std::int32_t type) { m_linearCodeType = type; }
  std::int32_t GetModuleWidth() const { return m_moduleWidth; }
  void SetModuleWidth(std::int32_t dots) { m_moduleWidth = dots; }
  std::int32_t GetHeight() const { return m_height; }
  void SetHeight(std::int32_t height) { m_height = height; }
  std::int32_t GetRatio() const { return m_ratio; }
  void SetRatio(std::int32_t ratio) { m_ratio = ratio; }
  std::uint32_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint32_t flags) { m_flags = flags; }
  std::int32_t GetColumns() const { return m_columns; }
  void SetColumns(std::int32_t columns) { m_columns = columns; }
  // Segments per row of a GS1 DataBar Expanded symbol.
  std::int32_t GetSegments() const { return m_segments; }
  void SetSegments(std::int32_t segments) { m_segments = segments; }
  std::int32_t GetCorrectionLevel() const { return m_correction; }
  void SetCorrectionLevel(std::int32_t level) { m_correction = level; }
  std::int32_t GetUpcSuperscript() const { return m_upcSuperscript; }
  void SetUpcSuperscript(std::int32_t value) { m_upcSuperscript = value; }
  std::int32_t GetRows() const { return m_rows; }
  void SetRows(std::int32_t rows) { m_rows = rows; }
  std::int32_t GetDotsPer10mm() const { return m_dotsPer10mm; }
  void SetDotsPer10mm(std::int32_t dots) { m_dotsPer10mm = dots; }
  std::uint8_t GetPrintLinear() const { return m_printLinear; }
  void SetPrintLinear(std::uint8_t flag) { m_printLinear = flag; }
  std::int32_t GetMatrixSizeIndex() const { return m_matrixSize; }
  void SetMatrixSizeIndex(std::int32_t index) { m_matrixSize = index; }
  void SetDeviceMask(CodeDeviceMask mask) { m_deviceMask = mask; }

 private:
  using Bytes = std::optional<std::string>;
  static std::size_t StoreBytes(Bytes& to, const std::uint8_t* bytes, std::size_t length);
  static std::size_t StoreText(Bytes& to, std::u16string_view text);

  std::int32_t m_codeField = 0;
  std::int32_t m_projectStructure = 0;
  std::int32_t m_codeType = 0;
  std::int32_t m_linearCodeType = 0;
  std::int32_t m_moduleWidth = 2;
  std::int32_t m_height = 0;
  std::int32_t m_ratio = 0;
  std::uint32_t m_flags = 0;
  std::int32_t m_columns = 0;
  std::int32_t m_segments = 1;
  std::int32_t m_correction = 0;
  std::int32_t m_upcSuperscript = 0;
  std::int32_t m_rows = 0;
  std::int32_t m_dotsPer10mm = 80;
  std::uint8_t m_printLinear = 0;
  std::int32_t m_matrixSize = 0;
  Bytes m_code;
  Bytes m_composite;
  Bytes m_ocr;  // the plain text
  CodeDeviceMask m_deviceMask = 0;
};
