#include "codes/structures/CodeFieldData.h"

#include <cstring>

#include "engine/code/DataMatrixTables.h"
#include "foundation/TextConv.h"

namespace {

using Value = CGofLayFieldCodeData::Value;

// The two settings before the fixed sizes.
constexpr std::int32_t kMatrixSettings = 2;

std::int32_t Signed16(std::uint32_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

const std::uint8_t* BytesOf(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

CCodeFieldData& CCodeFieldData::Copy(const CCodeFieldData& other) {
  if (&other == this) return *this;
  m_codeField = other.m_codeField;
  m_projectStructure = other.m_projectStructure;
  m_codeType = other.m_codeType;
  m_linearCodeType = other.m_linearCodeType;
  m_moduleWidth = other.m_moduleWidth;
  m_height = other.m_height;
  m_ratio = other.m_ratio;
  m_flags = other.m_flags;
  m_columns = other.m_columns;
  m_segments = other.m_segments;
  m_correction = other.m_correction;
  m_upcSuperscript = other.m_upcSuperscript;
  m_rows = other.m_rows;
  m_dotsPer10mm = other.m_dotsPer10mm;
  m_printLinear = other.m_printLinear;
  m_matrixSize = other.m_matrixSize;
  m_deviceMask = other.m_deviceMask;
  // Through the byte setters: an empty string is none in the copy.
  SetCodeString(BytesOf(other.GetCodeBytes()), other.GetCodeBytes().size());
  SetCompositeString(BytesOf(other.GetCompositeBytes()), other.GetCompositeBytes().size());
  SetOcrString(BytesOf(other.GetOcrBytes()), other.GetOcrBytes().size());
  return *this;
}

void CCodeFieldData::ToDeviceData(CGofLayFieldCodeData* d, std::int32_t dotsPerMetre) const {
  if (!d) return;
  auto set = [d](Value v, std::int32_t value) { d->SetValue(v, static_cast<std::uint32_t>(value)); };
  set(Value::CODE_ID, m_codeType);
  set(Value::CODE_ID_LINEAR, m_linearCodeType);
  set(Value::CODE_DOTS, m_moduleWidth);
  set(Value::CODE_HEIGHT, m_height);
  set(Value::CODE_RATIO, m_ratio);
  d->SetValue(Value::CODE_FLAGS, m_flags);
  set(Value::CODE_COLS, m_codeType == kCodeTypeRssExpanded ? m_segments : m_columns);
  set(Value::CODE_CORR_LEV, m_correction);
  set(Value::CODE_UPC_SUPSC, m_upcSuperscript);
  set(Value::CODE_ROWS, m_rows);
  // 8000 dots per metre are 80 dots per 10 mm.
  set(Value::CODE_DP10MM, dotsPerMetre != -1 ? Signed16(static_cast<std::uint32_t>(dotsPerMetre)) / 100 : m_dotsPer10mm);
  d->SetValue(Value::CODE_PRINT_LIN, m_printLinear);
  if (m_codeType == kCodeTypeDataMatrix) {
    std::int32_t rows = 0, columns = 0;
    GetMatrixSize(m_matrixSize, rows, columns);
    set(Value::CODE_ROWS, rows);
    set(Value::CODE_COLS, columns);
  }
  // The lengths follow the strings.
  d->SetCodeBytes(BytesOf(GetCodeBytes()), GetCodeBytes().size());
  d->SetCompositeBytes(BytesOf(GetCompositeBytes()), GetCompositeBytes().size());
  d->SetPlainBytes(std::string(GetOcrBytes()).c_str());
}

void CCodeFieldData::FromDeviceData(const CGofLayFieldCodeData* d) {
  if (!d) return;
  auto get = [d](Value v) { return Signed16(d->GetValue(v)); };
  m_columns = m_segments = get(Value::CODE_COLS);
  m_correction = get(Value::CODE_CORR_LEV);
  m_moduleWidth = get(Value::CODE_DOTS);
  m_flags = d->GetValue(Value::CODE_FLAGS);
  m_height = get(Value::CODE_HEIGHT);
  m_codeType = get(Value::CODE_ID);
  m_linearCodeType = get(Value::CODE_ID_LINEAR);
  m_ratio = get(Value::CODE_RATIO);
  m_upcSuperscript = get(Value::CODE_UPC_SUPSC);
  m_rows = get(Value::CODE_ROWS);
  m_dotsPer10mm = get(Value::CODE_DP10MM);
  m_printLinear = static_cast<std::uint8_t>(d->GetValue(Value::CODE_PRINT_LIN));
  m_matrixSize = FindMatrixSize(m_rows, m_columns);
  if (m_segments == 0) m_segments = 1;
  const std::uint8_t* bytes = nullptr;
  std::size_t length = 0;
  d->GetCodeBytes(&bytes, &length);
  SetCodeString(bytes, length);
  d->GetCompositeBytes(&bytes, &length);
  SetCompositeString(bytes, length);
  d->GetPlainBytes(&bytes, &length);
  SetOcrString(bytes, 0);
}

bool CCodeFieldData::GetMatrixSize(std::int32_t index, std::int32_t& rows, std::int32_t& columns) const {
  if (index < 0 || index >= kMatrixSizeCount) return false;
  if (index < kMatrixSettings) {
    rows = 0;
    columns = index;  // 0 x 0 and 0 x 1
    return true;
  }
  const DataMatrixSize& size = DataMatrixSizeAt(index - kMatrixSettings);
  rows = size.rows;
  columns = size.columns;
  return true;
}

std::int32_t CCodeFieldData::FindMatrixSize(std::int32_t rows, std::int32_t columns) const {
  std::int32_t found = 0;
  for (std::int32_t i = 0; i < kMatrixSizeCount; ++i) {
    std::int32_t r = 0, c = 0;
    if (GetMatrixSize(i, r, c) && r == rows && c == columns) found = i;
  }
  return found;
}

std::int32_t CCodeFieldData::UpdateMatrixSizeIndex() {
  m_matrixSize = FindMatrixSize(m_rows, m_columns);
  return m_matrixSize;
}

std::size_t CCodeFieldData::StoreBytes(Bytes& to, const std::uint8_t* bytes, std::size_t length) {
  if (bytes && length == 0) length = std::strlen(reinterpret_cast<const char*>(bytes));
  if (!bytes || length == 0) {
    to.reset();
    return 0;
  }
  to.emplace(reinterpret_cast<const char*>(bytes), length);
  return length;
}

std::size_t CCodeFieldData::StoreText(Bytes& to, std::u16string_view text) {
  to = qel::UnitsToBytes(text);
  return text.size();
}

std::size_t CCodeFieldData::SetCodeString(const std::uint8_t* bytes, std::size_t length) {
  return StoreBytes(m_code, bytes, length);
}
std::size_t CCodeFieldData::SetCodeString(std::u16string_view text) { return StoreText(m_code, text); }
std::size_t CCodeFieldData::SetCompositeString(const std::uint8_t* bytes, std::size_t length) {
  return StoreBytes(m_composite, bytes, length);
}
std::size_t CCodeFieldData::SetCompositeString(std::u16string_view text) { return StoreText(m_composite, text); }
std::size_t CCodeFieldData::SetOcrString(const std::uint8_t* bytes, std::size_t length) {
  return StoreBytes(m_ocr, bytes, length);
}
std::size_t CCodeFieldData::SetOcrString(std::u16string_view text) { return StoreText(m_ocr, text); }
